// The colour values of one line, kept with its block, so that the editor can underline each in its own colour.
#pragma once

#include <QColor>
#include <QList>
#include <QTextBlockUserData>

namespace quorvel::ui {

struct ColorMark {
    int begin = 0; // positions in the block
    int end = 0;
    QColor color;
};

class ColorMarks : public QTextBlockUserData {
public:
    QList<ColorMark> marks;
};

} // namespace quorvel::ui
