#include "Controls.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace quorvel::ui {

namespace {

// Silences both the box and its line edit: the line edit's textChanged reaches the box's editTextChanged even
// while the box alone is blocked.
class Silence {
public:
    explicit Silence(QComboBox* box) : box_(box), edit_(box->lineEdit()) {}

private:
    QSignalBlocker box_;
    QSignalBlocker edit_;
};

bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Drop:
    case QEvent::FocusIn:
        return true;
    default:
        return false;
    }
}

} // namespace

ComboBox::ComboBox(QComboBox* box) : box_(box) {
    box_->setEditable(true);
    box_->setInsertPolicy(QComboBox::NoInsert);
    box_->setCompleter(nullptr); // typing "c" must leave "c", not complete to an item
    box_->setFocusPolicy(Qt::StrongFocus);
    box_->installEventFilter(this);

    QLineEdit* edit = box_->lineEdit();
    edit->installEventFilter(this);
    // Leaving the box (focus out, Return) would select an item equal to the typed text and report it as a choice;
    // a typed text is an edit, never a choice.
    QObject::disconnect(edit, SIGNAL(editingFinished()), box_, nullptr);

    connect(box_, &QComboBox::activated, this, &ComboBox::raiseClick);
    connect(edit, &QLineEdit::textEdited, this, &ComboBox::raiseChange);
}

QString ComboBox::text() const {
    return box_->lineEdit()->text();
}

void ComboBox::setText(const QString& text) {
    if (text == this->text())
        return;
    {
        const Silence silence(box_);
        box_->lineEdit()->setText(text);
    }
    raiseChange();
}

void ComboBox::selectText() {
    box_->lineEdit()->selectAll();
}

bool ComboBox::hasFocus() const {
    return box_->hasFocus();
}

void ComboBox::selectItem(int index) {
    if (index < 0 || index >= box_->count())
        return;
    {
        const Silence silence(box_);
        box_->setCurrentIndex(index);
        // The index may have been current already while the text was edited since.
        box_->lineEdit()->setText(box_->itemText(index));
    }
    raiseClick();
}

void ComboBox::clearList() {
    const Silence silence(box_);
    box_->clear();
    box_->clearEditText(); // clear() leaves the text when no item was current
}

void ComboBox::addItem(const QString& item) {
    const Silence silence(box_);
    if (box_->count() > 0) {
        box_->addItem(item);
        return;
    }
    // The first item of an empty box becomes current and overwrites the text: undo both.
    QLineEdit* edit = box_->lineEdit();
    const QString kept = edit->text();
    const int caret = edit->cursorPosition();
    box_->addItem(item);
    box_->setCurrentIndex(-1);
    edit->setText(kept);
    edit->setCursorPosition(caret);
}

int ComboBox::count() const {
    return box_->count();
}

QString ComboBox::itemText(int index) const {
    return box_->itemText(index);
}

bool ComboBox::isShown() const {
    return !box_->isHidden();
}

void ComboBox::setShown(bool shown) {
    box_->setHidden(!shown);
}

int ComboBox::width() const {
    return box_->width();
}

void ComboBox::setWidth(int width) {
    box_->resize(width, box_->height());
}

QString ComboBox::toolTip() const {
    return box_->toolTip();
}

// The line edit shows the box's own tooltip when it has none.
void ComboBox::setToolTip(const QString& tip) {
    box_->setToolTip(tip);
}

bool ComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (onInput && isUserInput(event->type()))
        onInput();
    // Scrolling over a box that the user is not working in must not change its value.
    if (watched == box_ && event->type() == QEvent::Wheel && !box_->hasFocus()) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void ComboBox::raiseClick() {
    if (onClick)
        onClick();
}

void ComboBox::raiseChange() {
    if (onChange)
        onChange();
}

} // namespace quorvel::ui
