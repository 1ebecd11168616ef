// The guide: a short Japanese description of the program (the panel, the views, the shortcuts and the files it
// keeps), read from the resources into a window of its own. A text browser shows it, so no web engine starts.
#pragma once

#include <QWidget>

class QTextBrowser;

namespace quorvel::ui {

class HelpWindow : public QWidget {
public:
    // A window of its own that goes with `owner`: it does not keep the program running once `owner` closes.
    explicit HelpWindow(QWidget* owner);

    // Shows the guide, in front; the one window again when it is open already.
    void showGuide();

    QTextBrowser* browser() const { return browser_; }

    static QString guideSource();

private:
    QTextBrowser* browser_ = nullptr;
};

} // namespace quorvel::ui
