// The Edit menu's commands and when each can act. Cut, copy, paste and select all act on the text field that has
// the focus in the window. Undo and redo act on the style sheet's text wherever the focus is (every box edit is
// committed to the text, so that is the undo that means something); only the fields of the bars below the text
// keep their own. Each item is enabled exactly when it can act.
#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>

class QAction;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace quorvel::ui {

class CodeEditor;
class FindBar;
class GoToLineBar;

class EditCommands : public QObject {
    Q_OBJECT
public:
    // The menu's items in order; the separator counts as an item.
    enum Item { Undo, Redo, Cut, Copy, Paste, SelectAll, Separator, Find, FindNext, FindPrevious, Replace, GoToLine };
    static constexpr int itemCount = GoToLine + 1;

    // `window` is the main window: its shortcuts work wherever the focus is in it.
    EditCommands(QWidget* window, CodeEditor* editor, FindBar* findBar, GoToLineBar* goToLine);

    const QList<QAction*>& actions() const { return actions_; }
    QAction* action(Item item) const { return actions_.at(item); }
    // Sets every item's state, asking the clipboard anew.
    void updateStates();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createActions();
    void run(Item item);
    void undoOrRedo(bool undo);
    QWidget* focusedField() const;
    bool inBars(const QWidget* widget) const;
    bool isUndoKey(const QKeySequence& key) const;
    void followFocus();
    void showStates();

    QWidget* window_;
    CodeEditor* editor_;
    FindBar* findBar_;
    GoToLineBar* goToLine_;
    QList<QAction*> actions_;
    QList<QMetaObject::Connection> fieldConnections_; // to the focused line edit, for its selection and text
    bool clipboardHasText_ = false;                   // the clipboard's answer when last asked
};

} // namespace quorvel::ui
