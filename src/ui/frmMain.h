// The main window: the editor panel, the style sheet text, the preview, the status bar and the menus.
// It owns the program's state for the whole run and wires the pieces together; each piece keeps its own logic.
#pragma once

#include "documents/DocumentCommands.h"
#include "documents/DocumentHost.h"
#include "documents/RecentFiles.h"
#include "documents/Recovery.h"
#include "panel/PanelController.h"
#include "platform/CommonDialog.h"
#include "platform/Platform.h"
#include "settings/OptionStore.h"
#include "settings/SettingsHost.h"
#include "settings/StateStore.h"
#include "ui/controls/Controls.h"
#include "ui/editor/CodeEditor.h"
#include "ui/editor/EditCommands.h"
#include "ui/editor/FindBar.h"
#include "ui/editor/GoToLineBar.h"
#include "ui/preview/DroppedDeclarations.h"
#include "ui/preview/LiveRefresh.h"
#include "ui/preview/PageCommands.h"
#include "ui/preview/Preview.h"
#include "ui/preview/PreviewPane.h"
#include "ui/settings/OptionDialogHolder.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QString>

#include <array>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QSessionManager;
class QTimer;
class QStatusBar;

namespace quorvel::ui {
class CssHighlighter;
class HelpWindow;
} // namespace quorvel::ui

// The window is the host of the document commands and of the settings: they reach its text, caption, view
// and size only through those two small interfaces.
class frmMain : public QMainWindow, private quorvel::documents::DocumentHost, private quorvel::settings::SettingsHost {
    Q_OBJECT
public:
    // `programFolder` holds Recent.dat, Option.dat, temp.css and temp.htm. Start-up runs here, before the window
    // is first shown.
    frmMain(const QString& programFolder, quorvel::Platform& platform, QWidget* parent = nullptr);
    ~frmMain() override;

    // The client area's size as designed: the area below the menu bar.
    static constexpr QSize designedClientSize{634, 263};
    static constexpr int statusBarHeight = 17;

    // Document and view state. The document's file and saved text are kept by the document commands.
    QString FileName() const { return documents_->FileName(); }
    QString SavedText() const { return documents_->SavedText(); }
    QString ViewMode;
    QString Setting_ViewLoad;
    QString Setting_WindowLoad;
    QString Setting_ErazeDoubleNL;
    bool SuppressValueClick() const { return panel_->suppressValueClick(); }

    QString programFolder() const { return programFolder_; }
    quorvel::Platform& platform() const { return platform_; }
    quorvel::CommonDialog& cdl() { return cdl_; }
    quorvel::panel::PanelController& panel() const { return *panel_; }
    quorvel::ui::TextBox& textBox() const { return *textBox_; }
    quorvel::documents::DocumentCommands& documents() const { return *documents_; }
    quorvel::documents::RecentFiles& recentFiles() const { return *recent_; }
    quorvel::settings::OptionDialogHolder& optionDialog() const { return *optionDialog_; }
    // State.ini: the one store of the settings Option.dat has no line for, shared with whoever needs one.
    quorvel::settings::StateStore& state() { return state_; }
    // The guide's window, once F1 or 「説明(&H)」 has asked for it.
    quorvel::ui::HelpWindow* helpWindow() const { return help_; }

    // The controls, by their designed names.
    QWidget* clientArea() const { return client_; }
    quorvel::ui::CodeEditor* txtCSS() const { return txtCSS_; }
    QComboBox* cmbStyle(int index) const { return cmbStyle_.at(index); }
    QLabel* lbl(int index) const { return lbl_.at(index); }
    QLabel* lblInfo(int index) const { return lblInfo_.at(index); }
    QPushButton* cmdColor() const { return cmdColor_; }
    QPushButton* cmdValue() const { return cmdValue_; }
    QWidget* wbbPreview() const { return wbbPreview_; }
    quorvel::ui::PreviewPane* previewPane() const { return wbbPreview_; }
    QStatusBar* stb() const { return stb_; }
    QLabel* statusLabel() const { return statusLabel_; }

    // The menus and their items; separators count as items.
    QMenu* menu(int index) const { return menu_.at(index); }
    // The Edit menu stands between File and View; its items act on the text and the focused field.
    QMenu* editMenu() const { return editMenu_; }
    quorvel::ui::EditCommands& editCommands() const { return *editCommands_; }
    quorvel::ui::FindBar* findBar() const { return findBar_; }
    quorvel::ui::GoToLineBar* goToLineBar() const { return goToLine_; }
    QAction* mnuFile(int index) const { return mnuFile_.at(index); }
    QAction* mnuView(int index) const { return mnuView_.at(index); }
    QAction* mnuTool(int index) const { return mnuTool_.at(index); }
    int mnuFileCount() const { return int(mnuFile_.size()); }
    int mnuViewCount() const { return int(mnuView_.size()); }
    int mnuToolCount() const { return int(mnuTool_.size()); }
    // The preview's own items, after the designed ones of their menus.
    QAction* mnuPreviewPage() const { return mnuPreviewPage_; }
    QAction* mnuSamplePage() const { return mnuSamplePage_; }
    QAction* mnuPickFromPage() const { return mnuPickFromPage_; }
    quorvel::ui::Preview& preview() const { return *preview_; }
    quorvel::ui::LiveRefresh& liveRefresh() const { return *liveRefresh_; }
    quorvel::ui::DroppedDeclarations& droppedDeclarations() const { return *dropped_; }

    void mnuFile_Click(int index);
    void mnuView_Click(int index);
    void mnuTool_Click(int index);

    // Writes temp.css and reloads the preview (comes with the preview).
    void RefreshPreview();

    // The shut-down steps that every way of closing runs. Returns false when the window is to stay open.
    bool queryUnload();

    // Keeps the recovery copy in line with the text: written while the text differs from what was saved (only
    // when it changed since the last copy), removed once it does not. Runs every 30 seconds and at the end.
    void keepRecoveryCopy();
    quorvel::documents::RecoveryStore& recovery() const { return *recovery_; }
    // At start-up: offers a text that a program no longer running left unsaved.
    void offerRecovery();
    // SIGTERM, SIGHUP, SIGINT: the program ends now, with no prompt: the recovery copy keeps an unsaved text.
    void endWithoutPrompt();
    // The end of the desktop session: the prompt when the session lets the program ask (false when the user
    // cancelled there), else only the recovery copy and the other shut-down steps.
    bool endSession(bool allowsInteraction);

    // The file named on the command line, opened before the window is first shown, as a recent entry is;
    // `notOpened` more files were named after it and are left closed.
    void openFromCommandLine(const QString& file, qsizetype notOpened);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createActions();
    void createMenus();
    void createPanel();
    void createTextAndPreview();
    void createStatusBar();
    void createDocumentsAndSettings();
    void createEditMenu();
    void setDesignedTabOrder();

    void startUp();
    void readRecentFiles();
    void readOptions();
    void restoreMaximized();
    bool writeWindowState();

    quorvel::documents::DocumentHost& documentHost() { return *this; }
    quorvel::settings::SettingsHost& settingsHost() { return *this; }

    // DocumentHost
    QString text() const override;
    void replaceText(const QString& text) override;
    void setCaption(const QString& caption) override;
    void documentOpened() override { refreshPreviewAndReport(); }
    void closeWindow() override { close(); }
    std::optional<quorvel::fileio::Encoding> rememberedEncoding(const QString& path) const override;
    void rememberEncoding(const QString& path, quorvel::fileio::Encoding encoding) override;
    void setTextView(TextView view) override { nextView_ = view; }
    void applyTextView();
    void enableVisibleControls();
    void takeKeyboard(QWidget* control, bool on);

    // SettingsHost
    QString setting(quorvel::settings::Setting which) const override;
    void setSetting(quorvel::settings::Setting which, const QString& value) override;
    QString viewMode() const override { return ViewMode; }
    void runViewCommand(int item) override { mnuView_Click(item); }
    // A maximized window tells its normal size: Option.dat keeps the size it is restored to.
    QSize outerSize() const override;
    void setOuterSize(const QSize& size) override { resize(size); }
    QSize minimumOuterSize() const override { return minimumSize(); }
    QSize availableScreenSize() const override;
    void centreOnScreen() override;
    void commitData(QSessionManager& manager);
    QString runCloseSteps();

    void showRecentEntries(const QStringList& entries);
    void openDropped(const QStringList& files);
    void tellNotOpened(qsizetype count);
    void refreshPreviewAndReport();
    void refreshPreviewLive();
    bool isPreviewShown() const;
    void previewGotFocus();
    void choosePreviewPage();
    void showSamplePage();
    void pickFromPage(bool on);
    void pickingEnded();
    void sayValueSource(const QString& text);
    void selectorPicked(const QString& selector);
    void leavePreview();
    void checkDeclarations(const QString& text);
    void reportDropped(int count);
    void placeStatusBar();
    void layoutView();
    void showAbout();
    void showHelp();

    QString programFolder_;
    quorvel::settings::StateStore state_;
    quorvel::Platform& platform_;
    quorvel::CommonDialog cdl_;
    quorvel::ui::HelpWindow* help_ = nullptr; // made when first asked for
    bool shutDownDone_ = false;               // the session's end ran the shut-down steps already
    unsigned shutDownRevision_ = 0;           // for the text of this revision

    QWidget* client_ = nullptr;
    quorvel::ui::CodeEditor* txtCSS_ = nullptr;
    quorvel::ui::CssHighlighter* colours_ = nullptr; // owned by the text box's document
    TextView nextView_;                              // how the next text put into the text box is shown
    QHash<QWidget*, Qt::FocusPolicy> designedFocus_; // the controls that give up the keyboard where covered
    quorvel::ui::FindBar* findBar_ = nullptr;
    quorvel::ui::GoToLineBar* goToLine_ = nullptr;
    quorvel::ui::EditCommands* editCommands_ = nullptr;
    std::array<QComboBox*, 4> cmbStyle_{};
    std::array<QLabel*, 3> lbl_{};
    std::array<QLabel*, 3> lblInfo_{};
    QPushButton* cmdColor_ = nullptr;
    QPushButton* cmdValue_ = nullptr;
    quorvel::ui::PreviewPane* wbbPreview_ = nullptr;
    QStatusBar* stb_ = nullptr;
    QLabel* statusLabel_ = nullptr;

    std::array<QMenu*, 3> menu_{};
    QMenu* editMenu_ = nullptr;
    QList<QAction*> mnuFile_;
    QList<QAction*> mnuView_;
    QList<QAction*> mnuTool_;
    QAction* mnuPreviewPage_ = nullptr;
    QAction* mnuSamplePage_ = nullptr;
    QAction* mnuPickFromPage_ = nullptr;

    std::array<std::unique_ptr<quorvel::ui::ComboBox>, 4> comboBoxes_;
    std::array<std::unique_ptr<quorvel::ui::Label>, 3> infoLabels_;
    std::unique_ptr<quorvel::ui::Button> colorButton_;
    std::unique_ptr<quorvel::ui::Button> okButton_;
    std::unique_ptr<quorvel::ui::TextBox> textBox_;
    std::unique_ptr<quorvel::panel::PanelController> panel_;
    std::unique_ptr<quorvel::ui::Preview> preview_;
    std::unique_ptr<quorvel::ui::LiveRefresh> liveRefresh_;
    std::unique_ptr<quorvel::ui::PageCommands> pageCommands_;
    std::unique_ptr<quorvel::ui::DroppedDeclarations> dropped_;
    int droppedSaid_ = 0;     // the count of dropped declarations the status bar last said
    QString valueSourceSaid_; // where the value shown comes from, as the status bar last said it
    std::unique_ptr<quorvel::documents::RecentFiles> recent_;
    std::unique_ptr<quorvel::documents::DocumentCommands> documents_;
    std::unique_ptr<quorvel::settings::OptionStore> options_;
    std::unique_ptr<quorvel::settings::OptionDialogHolder> optionDialog_;
    std::unique_ptr<quorvel::documents::RecoveryStore> recovery_;
    QTimer* recoveryTimer_ = nullptr;
    QString lastRecoveryText_; // the text the recovery copy holds
};
