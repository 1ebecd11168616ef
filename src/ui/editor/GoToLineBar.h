// Go to line: a small prompt below the text for a line number; Return takes the caret to the start of that
// line and scrolls it into view, Esc closes it. The focus goes back to the text either way.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

namespace quorvel::ui {

class CodeEditor;

class GoToLineBar : public QWidget {
    Q_OBJECT
public:
    explicit GoToLineBar(CodeEditor* editor);

    void open(); // filled with the caret's line, selected
    void close();
    // Goes to the line typed; false, with the prompt left open, when it holds no line number.
    bool go();

    QLineEdit* field() const { return field_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CodeEditor* editor_;
    QLineEdit* field_ = nullptr;
    QLabel* range_ = nullptr;
};

} // namespace quorvel::ui
