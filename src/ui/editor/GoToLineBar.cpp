/*
 * Asks for a line number in a panel of the editor and takes the caret there. Each open() fills the
 * range and the field afresh, Return runs go(), and both a successful go() and Esc end in close(),
 * which hands the focus back to the editor.
 */
#include "GoToLineBar.h"

#include "CodeEditor.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTextBlock>

namespace quorvel::ui {

using namespace Qt::StringLiterals;

GoToLineBar::GoToLineBar(CodeEditor* editor) : editor_(editor) {
    setObjectName(u"goToLineBar"_s);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(4);
    auto* caption = new QLabel(u"行番号:"_s, this);
    field_ = new QLineEdit(this);
    field_->setObjectName(u"lineNumber"_s);
    // The upper bound is fixed, not the document's line count, so a number past the last line
    // still reaches goToLine(). Return on an empty field does not run go(), because QLineEdit
    // holds the signal back until the validator accepts the text.
    field_->setValidator(new QIntValidator(1, 99999999, field_));
    field_->setMaximumWidth(100);
    caption->setBuddy(field_);
    range_ = new QLabel(this);
    range_->setTextFormat(Qt::PlainText);
    layout->addWidget(caption);
    layout->addWidget(field_);
    layout->addWidget(range_);
    layout->addStretch(1);
    connect(field_, &QLineEdit::returnPressed, this, &GoToLineBar::go);
    hide();
    editor_->addBottomPanel(this);
}

void GoToLineBar::open() {
    // Read once per opening: the range shown does not follow edits made while the bar stays open.
    range_->setText(u"（1 - %1）"_s.arg(editor_->lineCount()));
    field_->setText(QString::number(editor_->currentLine()));
    show();
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
}

void GoToLineBar::close() {
    hide();
    editor_->setFocus(Qt::OtherFocusReason);
}

bool GoToLineBar::go() {
    bool ok = false;
    const int line = field_->text().toInt(&ok);
    if (!ok)
        return false;
    editor_->goToLine(line);
    close();
    return true;
}

// Keys that the bar's fields leave (Return after it was handled, Page Up) end here: the bar lies inside the text
// box, which would take them as typing.
void GoToLineBar::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        close();
    event->accept();
}

} // namespace quorvel::ui
