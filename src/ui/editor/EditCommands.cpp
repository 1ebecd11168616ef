#include "EditCommands.h"

#include "CodeEditor.h"
#include "FindBar.h"
#include "GoToLineBar.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>

#include <array>

namespace quorvel::ui {

namespace {

using namespace Qt::StringLiterals;

struct EditEntry {
    QString caption;
    QList<QKeySequence> shortcuts;
};

const std::array<EditEntry, EditCommands::itemCount>& editEntries() {
    static const std::array<EditEntry, EditCommands::itemCount> entries{{
        {u"元に戻す(&U)"_s, {QKeySequence(Qt::CTRL | Qt::Key_Z)}},
        {u"やり直し(&R)"_s, {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}},
        {u"切り取り(&T)"_s, {QKeySequence(Qt::CTRL | Qt::Key_X)}},
        {u"コピー(&C)"_s, {QKeySequence(Qt::CTRL | Qt::Key_C)}},
        {u"貼り付け(&P)"_s, {QKeySequence(Qt::CTRL | Qt::Key_V)}},
        {u"すべて選択(&A)"_s, {QKeySequence(Qt::CTRL | Qt::Key_A)}},
        {{}, {}},
        {u"検索(&F)..."_s, {QKeySequence(Qt::CTRL | Qt::Key_F)}},
        {u"次を検索(&N)"_s, {QKeySequence(Qt::Key_F3)}},
        {u"前を検索(&V)"_s, {QKeySequence(Qt::SHIFT | Qt::Key_F3)}},
        {u"置換(&H)..."_s, {QKeySequence(Qt::CTRL | Qt::Key_H)}},
        {u"行へ移動(&G)..."_s, {QKeySequence(Qt::CTRL | Qt::Key_G)}},
    }};
    return entries;
}

bool clipboardHasText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data != nullptr && data->hasText();
}

} // namespace

EditCommands::EditCommands(QWidget* window, CodeEditor* editor, FindBar* findBar, GoToLineBar* goToLine)
    : QObject(window), window_(window), editor_(editor), findBar_(findBar), goToLine_(goToLine) {
    createActions();
    connect(qApp, &QApplication::focusChanged, this, &EditCommands::followFocus);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &EditCommands::updateStates);
    connect(editor_, &QPlainTextEdit::undoAvailable, this, &EditCommands::showStates);
    connect(editor_, &QPlainTextEdit::redoAvailable, this, &EditCommands::showStates);
    connect(editor_, &QPlainTextEdit::selectionChanged, this, &EditCommands::showStates);
    connect(editor_, &QPlainTextEdit::textChanged, this, &EditCommands::showStates);
    connect(findBar_, &FindBar::searchTextChanged, this, &EditCommands::showStates);
    qApp->installEventFilter(this); // the keys of undo and redo, before the focused field takes them
    updateStates();
}

void EditCommands::createActions() {
    for (int i = 0; i < itemCount; ++i) {
        const EditEntry& entry = editEntries().at(static_cast<std::size_t>(i));
        auto* action = new QAction(entry.caption, window_);
        if (i == Separator) {
            action->setSeparator(true);
        } else {
            action->setShortcuts(entry.shortcuts);
            action->setShortcutContext(Qt::WindowShortcut);
            window_->addAction(action); // the shortcuts work also while the menu bar is hidden from view
            connect(action, &QAction::triggered, this, [this, i] { run(static_cast<Item>(i)); });
        }
        actions_.append(action);
    }
}

void EditCommands::run(Item item) {
    auto* line = qobject_cast<QLineEdit*>(focusedField());
    auto* text = qobject_cast<QPlainTextEdit*>(focusedField());
    const bool onField = line != nullptr || text != nullptr;
    if (!onField && (item == Cut || item == Copy || item == Paste || item == SelectAll))
        return; // the focus left the fields since the states were last set
    switch (item) {
    case Undo:
    case Redo:
        undoOrRedo(item == Undo);
        break;
    case Cut:
        line ? line->cut() : text->cut();
        break;
    case Copy:
        line ? line->copy() : text->copy();
        break;
    case Paste:
        line ? line->paste() : text->paste();
        break;
    case SelectAll:
        line ? line->selectAll() : text->selectAll();
        break;
    case Separator:
        break;
    case Find:
        goToLine_->hide();
        findBar_->openFind();
        break;
    case FindNext:
    case FindPrevious:
        findBar_->show(); // so that its count or its "not found" can be read
        item == FindNext ? findBar_->findNext() : findBar_->findPrevious();
        break;
    case Replace:
        goToLine_->hide();
        findBar_->openReplace();
        break;
    case GoToLine:
        findBar_->hide();
        goToLine_->open();
        break;
    }
    updateStates();
}

void EditCommands::undoOrRedo(bool undo) {
    auto* line = qobject_cast<QLineEdit*>(focusedField());
    if (line != nullptr && inBars(line)) {
        undo ? line->undo() : line->redo();
        return;
    }
    undo ? editor_->undo() : editor_->redo();
}

// The line edit or text edit that has the focus in the window (an editable combo box's own line edit), if any.
QWidget* EditCommands::focusedField() const {
    QWidget* focus = window_->focusWidget();
    if (auto* box = qobject_cast<QComboBox*>(focus); box && box->lineEdit())
        return box->lineEdit();
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus))
        return focus;
    return nullptr;
}

bool EditCommands::inBars(const QWidget* widget) const {
    return widget != nullptr && (findBar_->isAncestorOf(widget) || goToLine_->isAncestorOf(widget));
}

void EditCommands::updateStates() {
    clipboardHasText_ = clipboardHasText();
    showStates();
}

// After an edit or a move of the selection: the clipboard is as it was (asking it is a round trip to the display
// server, too slow for every key), so its last answer stands.
void EditCommands::showStates() {
    QWidget* field = focusedField();
    const auto* line = qobject_cast<const QLineEdit*>(field);
    const auto* text = qobject_cast<const QPlainTextEdit*>(field);
    const bool ownUndo = line != nullptr && inBars(line);
    const bool editable = (line && !line->isReadOnly()) || (text && !text->isReadOnly());
    const bool selected = (line && line->hasSelectedText()) || (text && text->textCursor().hasSelection());
    const bool hasText = (line && !line->text().isEmpty()) || (text && !text->document()->isEmpty());

    action(Undo)->setEnabled(ownUndo ? line->isUndoAvailable() : editor_->document()->isUndoAvailable());
    action(Redo)->setEnabled(ownUndo ? line->isRedoAvailable() : editor_->document()->isRedoAvailable());
    action(Cut)->setEnabled(selected && editable);
    action(Copy)->setEnabled(selected);
    action(Paste)->setEnabled(editable && clipboardHasText_);
    action(SelectAll)->setEnabled(hasText);
    action(FindNext)->setEnabled(findBar_->hasSearchText());
    action(FindPrevious)->setEnabled(findBar_->hasSearchText());
    action(Replace)->setEnabled(!editor_->isReadOnly());
}

// The states follow the focused line edit's selection and text.
void EditCommands::followFocus() {
    for (const QMetaObject::Connection& connection : std::as_const(fieldConnections_))
        disconnect(connection);
    fieldConnections_.clear();
    if (auto* line = qobject_cast<QLineEdit*>(focusedField())) {
        fieldConnections_ << connect(line, &QLineEdit::selectionChanged, this, &EditCommands::showStates)
                          << connect(line, &QLineEdit::textChanged, this, &EditCommands::showStates);
    }
    updateStates();
}

bool EditCommands::isUndoKey(const QKeySequence& key) const {
    return action(Undo)->shortcuts().contains(key) || action(Redo)->shortcuts().contains(key);
}

// A field of the panel would take Ctrl+Z for its own text; the window's undo of the style sheet goes first. When
// there is nothing to undo, the key does nothing rather than undo the field.
bool EditCommands::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != window_ || inBars(widget))
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!isUndoKey(QKeySequence(key->keyCombination())))
        return QObject::eventFilter(watched, event);
    event->ignore(); // no override: the window's shortcut takes the key
    return true;
}

} // namespace quorvel::ui
