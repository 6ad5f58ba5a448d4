// A long page of numbered lines in a window titled "Long page", for the scrolling capture of the
// KDE run, and the check of what that capture stored:
//   LongPage                 shows the page
//   LongPage --check FILE    prints the lines FILE holds ("lines 12-131, each once") and fails when
//                            one is missing, repeated or cut, a row is no line's, or something
//                            other than the page shows right of the words (a panel stitched in)
// FILE must start within the band at the lines' left edge and end within the page's white.
// Each line carries its number as the colour of a band at its left edge, so that a picture is read
// back without reading its text.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QWidget>

#include <cstdio>
#include <vector>

namespace {

// Over two screens of a region as tall as the window.
constexpr int lineCount = 80;
constexpr int lineHeight = 24;
constexpr int bandWidth = 40;
// Right of every line's words the page is white.
constexpr int textEnd = 320;
// Eight levels a channel: 512 lines told apart.
constexpr int step = 30;

QRgb lineColour(int line)
{
    return qRgb(40 + step * (line % 8), 40 + step * (line / 8 % 8), 40 + step * (line / 64 % 8));
}

// -1 for a colour no line has.
int lineOf(QRgb colour)
{
    const int r = qRed(colour) - 40, g = qGreen(colour) - 40, b = qBlue(colour) - 40;
    if (r < 0 || g < 0 || b < 0 || r % step || g % step || b % step || r / step > 7 || g / step > 7 || b / step > 7)
        return -1;
    return r / step + 8 * (g / step) + 64 * (b / step);
}

class Page : public QWidget {
public:
    Page() { setFixedSize(900, lineCount * lineHeight); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        for (int line = 0; line < lineCount; ++line) {
            const QRect row(0, line * lineHeight, width(), lineHeight);
            painter.fillRect(row.adjusted(0, 0, bandWidth - width(), 0), QColor::fromRgb(lineColour(line)));
            painter.setPen(Qt::black);
            painter.drawText(row.adjusted(bandWidth + 12, 0, 0, 0), Qt::AlignVCenter,
                             QStringLiteral("Line %1 of the long page").arg(line + 1));
        }
    }
};

int check(const QString& file)
{
    const QImage image = QImage(file).convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) {
        std::printf("no picture at %s\n", qPrintable(file));
        return 1;
    }
    // Runs of one colour down the band: each whole line is lineHeight rows.
    struct Run {
        int line;
        int rows;
    };
    std::vector<Run> runs;
    for (int y = 0; y < image.height(); ++y) {
        const int line = lineOf(image.pixel(bandWidth / 2, y));
        if (!runs.empty() && runs.back().line == line)
            ++runs.back().rows;
        else
            runs.push_back({line, 1});
    }
    int faults = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Run& run = runs[i];
        const bool edge = i == 0 || i + 1 == runs.size();
        if (run.line < 0) {
            std::printf("%d rows that are no line's at run %zu\n", run.rows, i);
            ++faults;
        } else if (i > 0 && runs[i - 1].line >= 0 && run.line != runs[i - 1].line + 1) {
            std::printf("line %d follows line %d\n", run.line + 1, runs[i - 1].line + 1);
            ++faults;
        } else if (!edge && run.rows != lineHeight) {
            std::printf("line %d is %d rows high, not %d\n", run.line + 1, run.rows, lineHeight);
            ++faults;
        }
    }
    int foreign = 0;
    for (int y = 0; y < image.height(); ++y) {
        bool white = true;
        for (int x = textEnd; x < image.width() && white; ++x)
            white = image.pixel(x, y) == qRgb(255, 255, 255);
        foreign += !white;
    }
    if (foreign > 0) {
        std::printf("%d rows show something other than the page at its right\n", foreign);
        ++faults;
    }
    const int first = runs.empty() ? 0 : runs.front().line + 1;
    const int last = runs.empty() ? 0 : runs.back().line + 1;
    std::printf("%dx%d: lines %d-%d%s\n", image.width(), image.height(), first, last, faults ? "" : ", each once");
    return faults ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (app.arguments().value(1) == QStringLiteral("--check"))
        return check(app.arguments().value(2));
    QScrollArea view;
    view.setWidget(new Page);
    view.setWindowTitle(QStringLiteral("Long page"));
    view.resize(960, 700);
    view.show();
    return app.exec();
}
