#include "frmMain.h"

#include "settings/ViewCodes.h"
#include "ui/FileDrops.h"
#include "ui/Fonts.h"
#include "ui/HelpWindow.h"
#include "ui/editor/CssHighlighter.h"
#include "ui/platform/WindowPlacement.h"
#include "ui/preview/ViewLayout.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSessionManager>
#include <QStatusBar>
#include <QTimer>

#include <climits>

// Resources compiled into a static library must be registered by hand, outside any namespace.
static void initWindowIcon() {
    Q_INIT_RESOURCE(quorvel2);
}

namespace {

using namespace Qt::StringLiterals;

const QString welcomeText = u"Onra. Quorvel 2 へようこそ。"_s;
const QString maximizedKey = u"window/maximized"_s;
const QString tabHintText = u"Tab で字下げ、Ctrl+Tab で次の項目へ移動します。"_s;
const QString pickingText = u"ページの要素をクリックすると、そのセレクタを選びます。（Esc で終了）"_s;
// The lines to a block of the document for a text without colours (see TextPieces).
constexpr int linesPerBlock = 64;

// The View menu: one entry per view code, in the menu's order (the codes' own order).
struct ViewEntry {
    QString caption;
    QString statusText;
    Qt::Key shortcut;
};

const std::array<ViewEntry, 4>& viewEntries() {
    static const std::array<ViewEntry, 4> entries{{
        {u"編集 / コード(&E)"_s, u"編集 / コード"_s, Qt::Key_F6},
        {u"コード(&T)"_s, u"コード"_s, Qt::Key_F7},
        {u"プレビュー(&P)"_s, u"プレビュー"_s, Qt::Key_F8},
        {u"コード / プレビュー"_s, u"コード / プレビュー"_s, Qt::Key_F9},
    }};
    return entries;
}

using FileCommand = quorvel::documents::DocumentCommands::FileCommand;

// The File menu, item by item (separators count as items). The recent entries start hidden and are shown, with
// the separator below them, once they hold a path. The items of a submenu follow their Submenu entry.
struct FileEntry {
    enum class Kind { Command, Separator, Recent, RecentSeparator, Submenu, SubmenuItem };
    Kind kind;
    QString caption;
    QKeySequence shortcut;
    FileCommand command = FileCommand::None;
    int recent = 0; // the entry a Recent item shows
};

const std::array<FileEntry, 16>& fileEntries() {
    using Kind = FileEntry::Kind;
    static const std::array<FileEntry, 16> entries{{
        {Kind::Command, u"新規作成(&N)"_s, QKeySequence(Qt::CTRL | Qt::Key_N), FileCommand::New},
        {Kind::Command, u"開く(&O)"_s, QKeySequence(Qt::CTRL | Qt::Key_O), FileCommand::Open},
        {Kind::Separator, {}, {}},
        {Kind::Command, u"名前を付けて保存(&A)"_s, QKeySequence(Qt::CTRL | Qt::Key_W), FileCommand::SaveAs},
        {Kind::Command, u"上書き保存(&S)"_s, QKeySequence(Qt::CTRL | Qt::Key_S), FileCommand::Save},
        {Kind::Separator, {}, {}},
        {Kind::Recent, u"(最近使ったファイル)"_s, {}, FileCommand::OpenRecent, 0},
        {Kind::Recent, u"(最近使ったファイル)"_s, {}, FileCommand::OpenRecent, 1},
        {Kind::Recent, u"(最近使ったファイル)"_s, {}, FileCommand::OpenRecent, 2},
        {Kind::Recent, u"(最近使ったファイル)"_s, {}, FileCommand::OpenRecent, 3},
        {Kind::RecentSeparator, {}, {}},
        {Kind::Command, u"終了(&X)"_s, {}, FileCommand::Exit},
        {Kind::Separator, {}, {}},
        {Kind::Submenu, u"文字コードを指定して開き直す(&R)"_s, {}},
        {Kind::SubmenuItem, u"Shift_JIS (CP932)(&S)"_s, {}, FileCommand::ReopenShiftJis},
        {Kind::SubmenuItem, u"UTF-8(&U)"_s, {}, FileCommand::ReopenUtf8},
    }};
    return entries;
}

// A menu caption takes "&" as the mark of an access key; a path shows it as it is.
QString menuCaption(const QString& path) {
    QString caption = path;
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return caption;
}

QIcon programIcon() {
    initWindowIcon();
    QIcon icon;
    icon.addFile(u":/icons/quorvel2-16.png"_s, QSize(16, 16));
    icon.addFile(u":/icons/quorvel2-32.png"_s, QSize(32, 32));
    return icon;
}

QAction* separator(QObject* parent) {
    auto* action = new QAction(parent);
    action->setSeparator(true);
    return action;
}

QAction* item(const QString& caption, QObject* parent, const QKeySequence& shortcut = {}) {
    auto* action = new QAction(caption, parent);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut); // wherever the focus is in the window
    return action;
}

void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

// An editable combo box at its designed place.
QComboBox* createBox(QWidget* parent, const QString& name, const QRect& place, const QFont& font,
                     const QColor& textColor) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->setFont(font);
    setTextColor(box, textColor);
    box->setGeometry(place);
    return box;
}

// A transparent label that sizes itself to its caption.
QLabel* createLabel(QWidget* parent, const QString& caption, QPoint place) {
    auto* label = new QLabel(caption, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(quorvel::ui::uiGothicFont(15, true));
    label->move(place);
    label->adjustSize();
    return label;
}

} // namespace

frmMain::frmMain(const QString& programFolder, quorvel::Platform& platform, QWidget* parent)
    : QMainWindow(parent), programFolder_(programFolder), state_(programFolder), platform_(platform), cdl_(platform) {
    setWindowTitle(u"Quorvel 2"_s);
    setWindowIcon(programIcon());
    createActions();
    createMenus();
    createPanel();
    createEditMenu();
    createDocumentsAndSettings();
    const int menuHeight = menuBar()->sizeHint().height();
    // Small enough for any use, large enough that the menu bar and the status bar stay whole.
    setMinimumSize(160, menuHeight + statusBarHeight);
    resize(designedClientSize + QSize(0, menuHeight));
    connect(qApp, &QGuiApplication::commitDataRequest, this, &frmMain::commitData);
    new quorvel::ui::FileDrops(*this, [this](const QStringList& files) { openDropped(files); });
    startUp();
}

frmMain::~frmMain() = default;

void frmMain::createActions() {
    QMenu* submenu = nullptr;
    for (const FileEntry& entry : fileEntries()) {
        const bool isSeparator =
            entry.kind == FileEntry::Kind::Separator || entry.kind == FileEntry::Kind::RecentSeparator;
        QAction* file = nullptr;
        if (entry.kind == FileEntry::Kind::Submenu) {
            submenu = new QMenu(entry.caption, this);
            file = submenu->menuAction();
        } else {
            file = isSeparator ? separator(this) : item(entry.caption, this, entry.shortcut);
        }
        if (entry.kind == FileEntry::Kind::SubmenuItem && submenu)
            submenu->addAction(file);
        file->setVisible(entry.kind != FileEntry::Kind::Recent && entry.kind != FileEntry::Kind::RecentSeparator);
        mnuFile_.append(file);
    }

    for (const ViewEntry& entry : viewEntries()) {
        QAction* view = item(entry.caption, this, QKeySequence(entry.shortcut));
        view->setCheckable(true);
        mnuView_.append(view);
    }
    mnuView_.first()->setChecked(true);

    mnuTool_ = {item(u"設定(&O)"_s, this), separator(this), item(u"説明(&H)"_s, this, QKeySequence(Qt::Key_F1)),
                item(u"バージョン情報(&V)"_s, this)};

    mnuPreviewPage_ = item(u"プレビューするページ(&G)..."_s, this);
    mnuSamplePage_ = item(u"サンプルページ(&S)"_s, this);
    connect(mnuPreviewPage_, &QAction::triggered, this, &frmMain::choosePreviewPage);
    connect(mnuSamplePage_, &QAction::triggered, this, &frmMain::showSamplePage);
    mnuPickFromPage_ = item(u"ページから選択(&K)"_s, this, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    mnuPickFromPage_->setCheckable(true);
    mnuPickFromPage_->setEnabled(false); // while the preview is shown
    connect(mnuPickFromPage_, &QAction::triggered, this, &frmMain::pickFromPage);

    const auto connectItems = [this](const QList<QAction*>& items, void (frmMain::*handler)(int)) {
        for (int i = 0; i < items.size(); ++i)
            connect(items[i], &QAction::triggered, this, [this, handler, i] { (this->*handler)(i); });
    };
    connectItems(mnuFile_, &frmMain::mnuFile_Click);
    connectItems(mnuView_, &frmMain::mnuView_Click);
    connectItems(mnuTool_, &frmMain::mnuTool_Click);
}

void frmMain::createMenus() {
    menu_[0] = menuBar()->addMenu(u"ファイル(&F)"_s);
    for (std::size_t i = 0; i < fileEntries().size(); ++i) {
        if (fileEntries()[i].kind != FileEntry::Kind::SubmenuItem)
            menu_[0]->addAction(mnuFile_[qsizetype(i)]);
    }
    editMenu_ = menuBar()->addMenu(u"編集(&E)"_s); // its items come with the text box
    menu_[1] = menuBar()->addMenu(u"表示(&V)"_s);
    menu_[1]->addActions(mnuView_);
    menu_[1]->addSeparator();
    menu_[1]->addActions({mnuPreviewPage_, mnuSamplePage_});
    menu_[2] = menuBar()->addMenu(u"ツール(&T)"_s);
    menu_[2]->addActions(mnuTool_);
    menu_[2]->addSeparator();
    menu_[2]->addAction(mnuPickFromPage_);
}

// Children are created back to front, so the order of creation is the stacking order: the labels at the back,
// then the panel, the text, the preview and the status bar in front.
void frmMain::createPanel() {
    client_ = new QWidget(this);
    client_->installEventFilter(this);
    setCentralWidget(client_);

    const QStringList captions{u"セレクタ"_s, u"プロパティ"_s, u"値"_s};
    for (int i = 0; i < 3; ++i)
        lbl_[i] = createLabel(client_, captions[i], QPoint(8, 24 * i));
    const QColor highlight = palette().color(QPalette::Highlight);
    for (int i = 0; i < 3; ++i) {
        lblInfo_[i] = createLabel(client_, u"　"_s, QPoint(280, 8 + 24 * i));
        setTextColor(lblInfo_[i], highlight);
    }

    using quorvel::ui::serifFont;
    cmbStyle_[0] = createBox(client_, u"cmbStyle0"_s, {88, 0, 185, 24}, serifFont(13, true), QColor(0, 0, 128));
    cmbStyle_[1] = createBox(client_, u"cmbStyle1"_s, {88, 24, 185, 24}, serifFont(13), QColor(0, 128, 128));
    cmbStyle_[2] = createBox(client_, u"cmbStyle2"_s, {88, 48, 185, 26}, serifFont(15), QColor(0, 128, 0));

    cmdValue_ = new QPushButton(u"OK"_s, client_);
    cmdValue_->setFont(quorvel::ui::gothicFont(12));
    cmdValue_->setAutoDefault(false);
    cmdValue_->setGeometry(544, 64, 25, 21);
    cmdValue_->hide();

    cmdColor_ = new QPushButton(u"Color"_s, client_);
    cmdColor_->setAutoDefault(false);
    cmdColor_->setGeometry(208, 72, 65, 21);

    cmbStyle_[3] = createBox(client_, u"cmbStyle3"_s, {224, 48, 50, 26}, serifFont(15), QColor(0, 128, 0));
    cmbStyle_[3]->hide();

    createTextAndPreview();
    createStatusBar();
    setDesignedTabOrder();

    for (int i = 0; i < 4; ++i)
        comboBoxes_[i] = std::make_unique<quorvel::ui::ComboBox>(cmbStyle_[i]);
    for (int i = 0; i < 3; ++i)
        infoLabels_[i] = std::make_unique<quorvel::ui::Label>(lblInfo_[i]);
    colorButton_ = std::make_unique<quorvel::ui::Button>(cmdColor_);
    okButton_ = std::make_unique<quorvel::ui::Button>(cmdValue_);
    textBox_ = std::make_unique<quorvel::ui::TextBox>(txtCSS_);
    textBox_->onSpanReplaced = [this](int position) { txtCSS_->showChangeAt(position); };
    panel_ = std::make_unique<quorvel::panel::PanelController>(
        quorvel::panel::PanelControls{*comboBoxes_[0], *comboBoxes_[1], *comboBoxes_[2], *comboBoxes_[3],
                                      *infoLabels_[0], *infoLabels_[1], *infoLabels_[2], *colorButton_, *okButton_,
                                      *textBox_},
        cdl_, [this] { return quorvel::settings::isOn(Setting_ErazeDoubleNL); });
    panel_->onValueSource = [this](const QString& text) { sayValueSource(text); };
}

// After a selector or property event: where the value shown comes from, or, when it comes from where edits go,
// nothing (and what was said of the last one goes).
void frmMain::sayValueSource(const QString& text) {
    if (!text.isEmpty())
        platform_.setStatusText(text);
    else if (!valueSourceSaid_.isEmpty() && platform_.statusText() == valueSourceSaid_)
        platform_.setStatusText(QString());
    valueSourceSaid_ = text;
}

void frmMain::createEditMenu() {
    findBar_ = new quorvel::ui::FindBar(txtCSS_);
    goToLine_ = new quorvel::ui::GoToLineBar(txtCSS_);
    editCommands_ = new quorvel::ui::EditCommands(this, txtCSS_, findBar_, goToLine_);
    editMenu_->addActions(editCommands_->actions());
    connect(editMenu_, &QMenu::aboutToShow, editCommands_, &quorvel::ui::EditCommands::updateStates);
}

void frmMain::createDocumentsAndSettings() {
    recent_ = std::make_unique<quorvel::documents::RecentFiles>(platform_, programFolder_ + u"/Recent.dat"_s);
    recent_->setShowHandler([this](const QStringList& entries) { showRecentEntries(entries); });
    documents_ = std::make_unique<quorvel::documents::DocumentCommands>(documentHost(), cdl_, platform_, *recent_);
    options_ = std::make_unique<quorvel::settings::OptionStore>(settingsHost(), platform_, programFolder_);
    optionDialog_ = std::make_unique<quorvel::settings::OptionDialogHolder>(settingsHost());
    recovery_ = std::make_unique<quorvel::documents::RecoveryStore>(programFolder_);
    recoveryTimer_ = new QTimer(this);
    recoveryTimer_->setInterval(std::chrono::seconds(30));
    connect(recoveryTimer_, &QTimer::timeout, this, &frmMain::keepRecoveryCopy);
    recoveryTimer_->start();
}

void frmMain::createTextAndPreview() {
    txtCSS_ = new quorvel::ui::CodeEditor(client_);
    txtCSS_->setObjectName(u"txtCSS"_s);
    txtCSS_->setFont(quorvel::ui::gothicFont(15));
    txtCSS_->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtCSS_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtCSS_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtCSS_->setGeometry(0, quorvel::ui::panelBandHeight, 633, 153);
    colours_ = new quorvel::ui::CssHighlighter(txtCSS_->document());
    connect(txtCSS_, &quorvel::ui::CodeEditor::visibleBlocksChanged, colours_,
            &quorvel::ui::CssHighlighter::colourVisible);
    connect(txtCSS_, &quorvel::ui::CodeEditor::keyboardFocusFirstTaken, this,
            [this] { platform_.setStatusText(tabHintText); });

    // The web engine itself is loaded only when the first refresh shows a page.
    wbbPreview_ = new quorvel::ui::PreviewPane(client_);
    wbbPreview_->setObjectName(u"wbbPreview"_s);
    wbbPreview_->setGeometry(552, 0, 73, 41);
    wbbPreview_->hide();
    preview_ = std::make_unique<quorvel::ui::Preview>(programFolder_, wbbPreview_);
    liveRefresh_ = std::make_unique<quorvel::ui::LiveRefresh>(
        txtCSS_->document(), [this] { return isPreviewShown(); }, [this] { refreshPreviewLive(); });
    pageCommands_ = std::make_unique<quorvel::ui::PageCommands>(platform_, state_, *preview_);
    connect(preview_.get(), &quorvel::ui::Preview::notice, this,
            [this](const QString& text) { platform_.setStatusText(text); });
    dropped_ =
        std::make_unique<quorvel::ui::DroppedDeclarations>(*wbbPreview_, *txtCSS_, [this] { return textBox_->text(); });
    connect(preview_.get(), &quorvel::ui::Preview::pageShown, this, &frmMain::checkDeclarations);
    connect(wbbPreview_, &quorvel::ui::PreviewPane::picked, this, &frmMain::selectorPicked);
    connect(wbbPreview_, &quorvel::ui::PreviewPane::pickingEnded, this, &frmMain::pickingEnded);
    connect(wbbPreview_, &quorvel::ui::PreviewPane::gotFocus, this, &frmMain::previewGotFocus);
    connect(wbbPreview_, &quorvel::ui::PreviewPane::unavailable, this,
            [this] { platform_.setStatusText(preview_->statusText(platform_.statusText())); });
}

// The status bar lies over the client area's bottom edge, in front of everything, and shows one lasting text.
void frmMain::createStatusBar() {
    stb_ = new QStatusBar(client_);
    stb_->setObjectName(u"stb"_s);
    stb_->setSizeGripEnabled(false);
    stb_->setFocusPolicy(Qt::NoFocus);
    statusLabel_ = new QLabel(stb_);
    statusLabel_->setTextFormat(Qt::PlainText);
    statusLabel_->setFont(quorvel::ui::uiGothicFont(12));
    stb_->addWidget(statusLabel_, 1);
    placeStatusBar();
}

void frmMain::setDesignedTabOrder() {
    const QList<QWidget*> order{txtCSS_,   cmbStyle_[0], cmbStyle_[1], cmbStyle_[2],
                                cmdValue_, cmdColor_,    wbbPreview_,  cmbStyle_[3]};
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
    // The page takes the focus through the engine's own widget, which can change; the pane keeps it in place.
    wbbPreview_->setTabNeighbours(cmdColor_, cmbStyle_[3]);
}

// Start-up, before the window is first shown.
void frmMain::startUp() {
    panel_->start(); // selects "BODY" and "color", then clears SuppressValueClick
    // The document commands begin with no file and an empty saved text.
    platform_.setStatusText(welcomeText);
    ViewMode = quorvel::settings::viewCodes()[quorvel::settings::EditAndTextView];
    cdl_.setFilter(quorvel::documents::styleSheetFilter());
    readRecentFiles();
    readOptions();
    restoreMaximized();
    // The window is centred when it is first shown, once its size is settled.
    quorvel::centreWhenFirstShown(*this);
}

void frmMain::openFromCommandLine(const QString& file, qsizetype notOpened) {
    if (documents_->openAtStart(file))
        tellNotOpened(notOpened);
}

// A drop opens like Open, with the prompt first; a folder is no style sheet.
void frmMain::openDropped(const QStringList& files) {
    const QString& first = files.first();
    if (QFileInfo(first).isDir()) {
        platform_.setStatusText(u"フォルダーは開けません。　["_s + first + u']');
        return;
    }
    if (documents_->openPath(first))
        tellNotOpened(files.size() - 1);
}

void frmMain::tellNotOpened(qsizetype count) {
    if (count > 0)
        platform_.setStatusText(platform_.statusText() +
                                u"　開くのは最初のファイルだけです。ほかの %1 個は開いていません。"_s.arg(count));
}

void frmMain::readRecentFiles() {
    recent_->read();
}

void frmMain::readOptions() {
    options_->readAtStart();
}

// Option.dat keeps the normal size; whether the window was maximized over it is kept in State.ini, and like the
// size it comes back only when the window's option says so.
void frmMain::restoreMaximized() {
    if (quorvel::settings::isOn(Setting_WindowLoad) && state_.value(maximizedKey).toBool())
        setWindowState(windowState() | Qt::WindowMaximized);
}

bool frmMain::writeWindowState() {
    state_.setValue(maximizedKey, isMaximized());
    return state_.sync();
}

QSize frmMain::outerSize() const {
    return isMaximized() || isFullScreen() ? normalGeometry().size() : geometry().size();
}

void frmMain::centreOnScreen() {
    quorvel::centreOnScreen(*this);
}

void frmMain::mnuFile_Click(int index) {
    if (index < 0 || index >= int(fileEntries().size()))
        return;
    const FileEntry& entry = fileEntries()[std::size_t(index)];
    documents_->fileMenuClicked(entry.command, entry.recent);
    // Saved, or dropped by the user's own answer: no copy is kept for a text that needs none.
    if (!documents_->isModified())
        keepRecoveryCopy();
}

// Every entry that holds a path is shown in its item, with the separator below them. An item once shown stays
// shown, with the caption it last had.
void frmMain::showRecentEntries(const QStringList& entries) {
    bool anyShown = false;
    for (std::size_t i = 0; i < fileEntries().size(); ++i) {
        const FileEntry& entry = fileEntries()[i];
        const QString path = entries.value(entry.recent);
        if (entry.kind == FileEntry::Kind::Recent && !path.isEmpty()) {
            mnuFile_[qsizetype(i)]->setText(menuCaption(path));
            mnuFile_[qsizetype(i)]->setVisible(true);
            anyShown = true;
        } else if (entry.kind == FileEntry::Kind::RecentSeparator && anyShown) {
            mnuFile_[qsizetype(i)]->setVisible(true);
        }
    }
}

void frmMain::mnuView_Click(int index) {
    if (index < 0 || index >= mnuView_.size())
        return;
    for (QAction* view : std::as_const(mnuView_))
        view->setChecked(false);
    switch (index) {
    case quorvel::settings::EditAndTextView:
        txtCSS_->move(0, quorvel::ui::panelBandHeight);
        wbbPreview_->hide();
        break;
    case quorvel::settings::TextView:
        txtCSS_->move(0, 0);
        wbbPreview_->hide();
        break;
    default:
        RefreshPreview();
        break;
    }
    ViewMode = quorvel::settings::viewCodes()[index];
    if (index >= quorvel::settings::PreviewView)
        wbbPreview_->show();
    else
        leavePreview();
    mnuPickFromPage_->setEnabled(index >= quorvel::settings::PreviewView);
    mnuView_[index]->setChecked(true);
    enableVisibleControls();
    const QString& statusText = viewEntries()[index].statusText;
    platform_.setStatusText(index >= quorvel::settings::PreviewView ? preview_->statusText(statusText) : statusText);
    layoutView();
}

void frmMain::mnuTool_Click(int index) {
    if (index == 0)
        optionDialog_->show();
    else if (index == 2)
        showHelp();
    else if (index == 3)
        showAbout();
}

void frmMain::showHelp() {
    if (!help_) {
        help_ = new quorvel::ui::HelpWindow(this);
        help_->setWindowIcon(windowIcon());
    }
    help_->showGuide();
}

void frmMain::showAbout() {
    platform_.showMessage(u"Quorvel 2 - スタイルシートエディタ\r\n"
                          u"　　　Quorvel 2　　　　　　　　ver.2.00"_s,
                          u"バージョン情報"_s);
}

void frmMain::RefreshPreview() {
    liveRefresh_->cancel();
    pageCommands_->followDocument(documents_->FileName());
    preview_->refresh(textBox_->text(), documents_->encoding());
}

// The preview following the text: a failure is said when it begins, not at every change of the text.
void frmMain::refreshPreviewLive() {
    RefreshPreview();
    if (preview_->failureIsNew())
        platform_.setStatusText(preview_->statusText(platform_.statusText()));
}

bool frmMain::isPreviewShown() const {
    return quorvel::settings::viewItemOf(ViewMode) >= quorvel::settings::PreviewView;
}

void frmMain::choosePreviewPage() {
    pageCommands_->followDocument(documents_->FileName());
    if (pageCommands_->choosePage() && isPreviewShown())
        refreshPreviewAndReport();
}

void frmMain::showSamplePage() {
    pageCommands_->followDocument(documents_->FileName());
    pageCommands_->showSamplePage();
    if (isPreviewShown())
        refreshPreviewAndReport();
}

void frmMain::pickFromPage(bool on) {
    if (on)
        platform_.setStatusText(pickingText);
    wbbPreview_->setPicking(on);
    mnuPickFromPage_->setChecked(wbbPreview_->isPicking());
}

void frmMain::pickingEnded() {
    mnuPickFromPage_->setChecked(false);
    if (platform_.statusText() == pickingText)
        platform_.setStatusText(QString());
}

// Out of sight, the preview neither picks nor judges the text.
void frmMain::leavePreview() {
    liveRefresh_->cancel();
    wbbPreview_->setPicking(false);
    dropped_->clear();
    reportDropped(0);
}

void frmMain::checkDeclarations(const QString& text) {
    dropped_->check(text, [this](int count) { reportDropped(count); });
}

// The count is said when it changes, so a refresh does not push every other message out of the status bar.
void frmMain::reportDropped(int count) {
    if (count == droppedSaid_)
        return;
    if (count > 0)
        platform_.setStatusText(quorvel::ui::DroppedDeclarations::countText(count));
    else if (platform_.statusText() == quorvel::ui::DroppedDeclarations::countText(droppedSaid_))
        platform_.setStatusText(QString());
    droppedSaid_ = count;
}

// The selector goes into the selector box as if typed there, which runs the selector event.
void frmMain::selectorPicked(const QString& selector) {
    platform_.setStatusText(u"ページから「"_s + selector + u"」を選びました。"_s);
    comboBoxes_[0]->setText(selector);
}

// A refresh after a command that has reported already: what went wrong with the preview follows its report.
void frmMain::refreshPreviewAndReport() {
    RefreshPreview();
    if (preview_->lastRefreshFailed())
        platform_.setStatusText(preview_->statusText(platform_.statusText()));
}

// In "T/P" the page shows the edits made below it as soon as the user turns to it.
void frmMain::previewGotFocus() {
    if (quorvel::settings::viewItemOf(ViewMode) == quorvel::settings::TextAndPreviewView)
        refreshPreviewAndReport();
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == client_ && event->type() == QEvent::Resize) {
        placeStatusBar();
        layoutView();
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::placeStatusBar() {
    stb_->setGeometry(0, client_->height() - statusBarHeight, client_->width(), statusBarHeight);
    stb_->raise();
}

void frmMain::layoutView() {
    const quorvel::ui::ViewPlaces places =
        quorvel::ui::layoutFor(ViewMode, client_->width(), client_->height(), txtCSS_->geometry());
    if (places.text)
        txtCSS_->setGeometry(*places.text);
    if (places.preview)
        wbbPreview_->setGeometry(*places.preview);
    // The status bar stands in front of the preview's bottom rows.
    const QRect under = wbbPreview_->geometry().intersected(stb_->geometry());
    wbbPreview_->setBottomCovered(under.isEmpty() ? 0 : wbbPreview_->geometry().bottom() - under.top() + 1);
}

// Every way of closing comes here: the File menu's exit, the close box, Alt+F4.
void frmMain::closeEvent(QCloseEvent* event) {
    // A large file being read keeps the window painting, and a close from the window's frame may arrive then:
    // it waits until the document is in.
    if (!shutDownDone_ && documents_->isOpening()) {
        event->ignore();
        return;
    }
    // A logout that another program cancelled leaves this window open: what was typed after it is asked about
    // again.
    const bool askedAlready = shutDownDone_ && textBox_->revision() == shutDownRevision_;
    if (askedAlready || queryUnload())
        event->accept();
    else
        event->ignore();
}

void frmMain::commitData(QSessionManager& manager) {
    const bool interactive = manager.allowsInteraction();
    if (!endSession(interactive))
        manager.cancel();
    if (interactive)
        manager.release();
}

// The end of the desktop session runs the same steps. Only a session that lets the program talk to the user
// gets the prompt (and may be cancelled by it); otherwise the recovery copy keeps an unsaved text.
bool frmMain::endSession(bool allowsInteraction) {
    if (!allowsInteraction) {
        keepRecoveryCopy();
        runCloseSteps();
    } else if (!queryUnload()) {
        return false;
    }
    shutDownDone_ = true;
    shutDownRevision_ = textBox_->revision();
    return true;
}

bool frmMain::queryUnload() {
    const bool cancelled = !documents_->queryClose();
    if (!cancelled)
        recovery_->remove(); // saved, or dropped by the user's answer
    const QString failure = runCloseSteps();
    if (cancelled && !failure.isEmpty())
        platform_.setStatusText(failure);
    return !cancelled;
}

// The steps after the prompt, which run also when it was cancelled. What could not be written, for a window
// that stays open to tell; "" when all was.
QString frmMain::runCloseSteps() {
    optionDialog_->unload();
    recent_->write();
    const bool stateWritten = writeWindowState();
    if (!options_->writeAtClose())
        return quorvel::settings::OptionStore::failureText();
    return stateWritten ? QString() : u"State.ini に書き込めません。"_s;
}

void frmMain::keepRecoveryCopy() {
    if (!documents_->isModified()) {
        recovery_->remove();
        lastRecoveryText_.clear();
        return;
    }
    const QString text = textBox_->text();
    if (recovery_->hasCopy() && text == lastRecoveryText_)
        return;
    if (recovery_->write({documents_->FileName(), documents_->encoding(), documents_->lineStyle(), text}))
        lastRecoveryText_ = text;
}

void frmMain::offerRecovery() {
    const std::optional<quorvel::documents::RecoveryCopy> copy = recovery_->takeLeftBehind();
    if (!copy)
        return;
    const auto answer = platform_.askYesNo(u"前回保存されなかった内容があります。復元しますか？"_s, u"内容の復元"_s);
    if (answer == quorvel::Platform::Answer::Yes) {
        documents_->restore(*copy);
        keepRecoveryCopy(); // this instance's copy takes over before the one left behind goes
    }
    recovery_->dropLeftBehind();
}

void frmMain::endWithoutPrompt() {
    keepRecoveryCopy();
    runCloseSteps();
    shutDownDone_ = true;
    shutDownRevision_ = textBox_->revision();
    // Leaves every event loop, a message box's included.
    QCoreApplication::exit(0);
}

QString frmMain::text() const {
    return textBox_->text();
}

namespace {
QString encodingKey(const QString& path) {
    return u"encoding/"_s + quorvel::settings::StateStore::pathKey(path);
}
} // namespace

std::optional<quorvel::fileio::Encoding> frmMain::rememberedEncoding(const QString& path) const {
    const QString name = state_.value(encodingKey(path)).toString();
    if (name == u"Shift_JIS"_s)
        return quorvel::fileio::Encoding::Cp932;
    if (name == u"UTF-8"_s)
        return quorvel::fileio::Encoding::Utf8;
    return std::nullopt;
}

// A line of many thousand characters costs the text box a full layout at every keystroke: such a text is shown
// read-only, wrapped, which it lays out once. Colouring such a line costs many times more than laying it out.
void frmMain::applyTextView() {
    txtCSS_->setReadOnly(nextView_.readOnly);
    txtCSS_->setLineWrapMode(nextView_.readOnly ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    enableVisibleControls();
}

// The panel's controls take the keyboard only in the view that shows them: elsewhere the text or the preview
// covers them, and Tab must not reach a box the user cannot see; in "P" the preview covers the text too. They are
// still there for the program (a selector picked from the page goes into its box). The controls that write into
// the text are off while it is read-only; the selector and property boxes still show what it holds.
void frmMain::enableVisibleControls() {
    const int view = quorvel::settings::viewItemOf(ViewMode);
    const bool panelShown = view == quorvel::settings::EditAndTextView;
    // Off, the text box takes its find and go-to bars with it, which its shortcuts would focus.
    txtCSS_->setEnabled(view != quorvel::settings::PreviewView);
    for (QComboBox* box : cmbStyle_) {
        takeKeyboard(box, panelShown);
        takeKeyboard(box->lineEdit(), panelShown);
    }
    takeKeyboard(cmdValue_, panelShown);
    takeKeyboard(cmdColor_, panelShown);
    const bool writable = !txtCSS_->isReadOnly();
    for (QWidget* writing : std::initializer_list<QWidget*>{cmbStyle_[2], cmbStyle_[3], cmdValue_, cmdColor_})
        writing->setEnabled(writable);

    // The focus leaves a control that is now covered, for what the view shows.
    QWidget* focus = QApplication::focusWidget();
    const bool covered =
        focus && ((focus->focusPolicy() == Qt::NoFocus && designedFocus_.contains(focus)) || !focus->isEnabled());
    if (covered) {
        if (view == quorvel::settings::PreviewView)
            wbbPreview_->setFocus(Qt::OtherFocusReason);
        else
            txtCSS_->setFocus(Qt::OtherFocusReason);
    }
}

// A control that does not take the keyboard gets it back with the focus policy it was made with.
void frmMain::takeKeyboard(QWidget* control, bool on) {
    if (!designedFocus_.contains(control))
        designedFocus_.insert(control, control->focusPolicy());
    control->setFocusPolicy(on ? designedFocus_.value(control) : Qt::NoFocus);
}

void frmMain::rememberEncoding(const QString& path, quorvel::fileio::Encoding encoding) {
    state_.setValue(encodingKey(path), encoding == quorvel::fileio::Encoding::Cp932 ? u"Shift_JIS"_s : u"UTF-8"_s);
}

void frmMain::replaceText(const QString& text) {
    pageCommands_->documentReplaced();
    const auto lines = static_cast<int>(std::min<qsizetype>(text.count(u'\n') + 1, INT_MAX));
    const auto whileEmpty = [this, lines] {
        applyTextView();
        txtCSS_->reserveLineNumbers(lines);
    };
    // A large text goes in a piece at a time, the window painting and saying how far it has come in between;
    // the keyboard and the mouse wait, as they do while the file is read.
    quorvel::ui::TextBox::Pieces pieces;
    if (text.size() >= documents_->largeTextSize())
        pieces.afterPiece = [this, total = text.size()](qsizetype inserted) {
            platform_.setStatusText(u"テキストを表示しています… %1%"_s.arg(inserted * 100 / total));
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
    // Without colours, the lines go several to a block of the document, which then takes a fraction of the
    // memory; the colours are kept per block, so a coloured text keeps one line a block.
    if (!nextView_.coloured && !nextView_.readOnly)
        pieces.linesPerBlock = linesPerBlock;
    colours_->takeNewText([&] { textBox_->replaceAll(text, whileEmpty, pieces); }, nextView_.coloured);
    nextView_ = {};
}

// The caption changes whenever the document's file does: the preview's page follows the document.
void frmMain::setCaption(const QString& caption) {
    setWindowTitle(caption);
    pageCommands_->followDocument(documents_->FileName());
}

QString frmMain::setting(quorvel::settings::Setting which) const {
    switch (which) {
    case quorvel::settings::Setting::ViewLoad:
        return Setting_ViewLoad;
    case quorvel::settings::Setting::WindowLoad:
        return Setting_WindowLoad;
    case quorvel::settings::Setting::ErazeDoubleNL:
        return Setting_ErazeDoubleNL;
    }
    return {};
}

void frmMain::setSetting(quorvel::settings::Setting which, const QString& value) {
    switch (which) {
    case quorvel::settings::Setting::ViewLoad:
        Setting_ViewLoad = value;
        break;
    case quorvel::settings::Setting::WindowLoad:
        Setting_WindowLoad = value;
        break;
    case quorvel::settings::Setting::ErazeDoubleNL:
        Setting_ErazeDoubleNL = value;
        break;
    }
}

QSize frmMain::availableScreenSize() const {
    const QScreen* screen = this->screen();
    return screen ? screen->availableGeometry().size() : QSize();
}
