/*
 * Forwards the widget's clicks to a callback looked up at each click, so it may be set or replaced
 * after construction.
 */
#include "Controls.h"

#include <QPushButton>

namespace quorvel::ui {

Button::Button(QPushButton* button) : button_(button) {
    connect(button_, &QPushButton::clicked, this, [this] {
        if (onClick)
            onClick();
    });
}

bool Button::isShown() const {
    return !button_->isHidden();
}

void Button::setShown(bool shown) {
    button_->setHidden(!shown);
}

void Button::click() {
    button_->click();
}

} // namespace quorvel::ui
