#include "Controls.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace quorvel::ui {

namespace {

bool isCtrlTab(const QKeyEvent* key) {
    return key->key() == Qt::Key_Tab && key->modifiers() == Qt::ControlModifier;
}

// Every line end of text() is CR LF and stands for one character of the document, so a position in the text
// maps to the document by dropping one character per CR before it.
int documentPosition(const QString& text, qsizetype from, qsizetype to, int startPosition) {
    const auto crs = std::count(text.cbegin() + from, text.cbegin() + to, u'\r');
    return startPosition + static_cast<int>(to - from - crs);
}

} // namespace

TextBox::TextBox(QPlainTextEdit* edit) : edit_(edit) {
    edit_->setTabChangesFocus(true); // Tab and Shift+Tab move on; Ctrl+Tab types a tab (eventFilter)
    edit_->installEventFilter(this);
    last_ = text();
    connect(edit_, &QPlainTextEdit::textChanged, this, &TextBox::textChangedByQt);
}

QString TextBox::text() const {
    // A keystroke in the panel reads the text several times while nothing changes it: read it once per change.
    if (!textKnown_) {
        text_ = readText();
        textKnown_ = true;
    }
    return text_;
}

QString TextBox::readText() const {
    // toPlainText() would turn no-break spaces into spaces; the raw text keeps every character.
    const QString raw = edit_->document()->toRawText();
    const auto isLineEnd = [](QChar ch) { return ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator; };
    const auto lineEnds = std::count_if(raw.cbegin(), raw.cend(), isLineEnd);
    QString text(raw.size() + lineEnds, Qt::Uninitialized);
    QChar* out = text.data();
    for (const QChar ch : raw) {
        if (isLineEnd(ch)) {
            *out++ = u'\r';
            *out++ = u'\n';
        } else {
            *out++ = ch;
        }
    }
    return text;
}

void TextBox::setText(const QString& text) {
    const QString old = this->text();
    if (text == old)
        return;
    {
        const QScopedValueRollback editing(editing_, true);
        replaceSpan(old, text);
    }
    textKnown_ = false;
    last_ = this->text();
    if (onChange)
        onChange();
}

void TextBox::replaceAll(const QString& text) {
    const QString old = this->text();
    {
        const QScopedValueRollback editing(editing_, true);
        edit_->setPlainText(text); // a new document: caret to the start, undo history cleared
    }
    textKnown_ = false;
    last_ = this->text();
    if (last_ != old && onChange)
        onChange();
}

// Replaces only the span between the common start and the common end of the two texts, through a copy of the
// caret's cursor in one edit block: the user's caret and scroll position stay, and one undo step reverts it.
void TextBox::replaceSpan(const QString& oldText, const QString& newText) {
    const qsizetype shorter = std::min(oldText.size(), newText.size());
    qsizetype prefix = 0;
    while (prefix < shorter && oldText[prefix] == newText[prefix])
        ++prefix;
    if (prefix > 0 && oldText[prefix - 1] == u'\r')
        --prefix; // never split a CR LF: it is one character of the document
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && oldText[oldText.size() - 1 - suffix] == newText[newText.size() - 1 - suffix])
        ++suffix;
    if (suffix > 0 && oldText[oldText.size() - suffix] == u'\n')
        --suffix;

    const qsizetype oldEnd = oldText.size() - suffix;
    const int start = documentPosition(oldText, 0, prefix, 0);
    const int end = documentPosition(oldText, prefix, oldEnd, start);

    QTextCursor cursor = edit_->textCursor();
    cursor.beginEditBlock();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    const QString inserted = newText.mid(prefix, newText.size() - suffix - prefix);
    if (inserted.isEmpty())
        cursor.removeSelectedText();
    else
        cursor.insertText(inserted);
    cursor.endEditBlock();
}

void TextBox::textChangedByQt() {
    textKnown_ = false; // every change of the document passes here
    if (editing_)
        return;
    // Qt also reports a change when nothing changed (a highlighter, a format); only a new text is a Change.
    QString now = text();
    if (now == last_)
        return;
    last_ = std::move(now);
    if (onChange)
        onChange();
}

bool TextBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (isCtrlTab(key)) {
            if (event->type() == QEvent::KeyPress)
                edit_->insertPlainText(QStringLiteral("\t"));
            event->accept();
            return event->type() == QEvent::KeyPress;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quorvel::ui
