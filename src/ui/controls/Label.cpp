#include "Controls.h"

#include <QLabel>

namespace quorvel::ui {

QString Label::caption() const {
    return label_->text();
}

void Label::setCaption(const QString& caption) {
    label_->setTextFormat(Qt::PlainText); // captions are shown as written, never as markup
    label_->setText(caption);
    label_->adjustSize();
}

} // namespace quorvel::ui
