// A long plain text view for the desktop runs' scrolling captures, and the check of what they
// stored:
//   LongTextView LINES REFERENCE   a maximised window whose read-only text view holds LINES
//                                  numbered lines, black on white, each whole between 40 and 400
//                                  pixels from the view's left edge; once it is on screen it writes
//                                  REFERENCE, the whole text as that view paints it, and prints
//                                  "ready"
//   LongTextView --check PICTURE REFERENCE
//                                  finds where PICTURE sits in REFERENCE and prints whether every
//                                  row of it matches the text there, and which lines it holds;
//                                  exits 1 when a row does not (a line stitched twice or left out,
//                                  a panel's pixels), 2 when a file does not read
// A picture that matches holds each of its lines once, in order, and nothing else.
#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

// Anti-aliased edges may be rounded differently by the stream than by the reference.
constexpr int channelTolerance = 40;
constexpr int maxDifferingPixelsInARow = 2;
// Rows of the picture's top matched against the reference to find where it sits.
constexpr int probeRows = 400;

class TextView final : public QPlainTextEdit {
public:
    explicit TextView(int lines)
    {
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(14);
        setFont(font);
        QPalette colours = palette();
        colours.setColor(QPalette::Base, Qt::white);
        colours.setColor(QPalette::Text, Qt::black);
        setPalette(colours);
        setFrameShape(QFrame::NoFrame);
        setLineWrapMode(QPlainTextEdit::NoWrap);
        setReadOnly(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QStringList text;
        for (int line = 1; line <= lines; ++line)
            text << QStringLiteral("        %1  line %1 of %2").arg(line, 4, 10, QChar('0')).arg(lines);
        setPlainText(text.join('\n'));
    }
    int linePitch() const { return int(blockBoundingRect(document()->firstBlock()).height()); }
};

bool differs(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) > channelTolerance || std::abs(qGreen(a) - qGreen(b)) > channelTolerance
           || std::abs(qBlue(a) - qBlue(b)) > channelTolerance;
}

bool dark(QRgb p)
{
    return qGray(p) < 128;
}

// Dark pixels per row of image, in columns [x, x + width).
std::vector<int> rowInk(const QImage& image, int x, int width)
{
    std::vector<int> ink(std::size_t(image.height()), 0);
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int i = x; i < x + width; ++i)
            ink[std::size_t(y)] += dark(row[i]) ? 1 : 0;
    }
    return ink;
}

// Dark pixels per column of image, in rows [y, y + height).
std::vector<int> columnInk(const QImage& image, int y, int height)
{
    std::vector<int> ink(std::size_t(image.width()), 0);
    for (int j = y; j < y + height; ++j) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(j));
        for (int x = 0; x < image.width(); ++x)
            ink[std::size_t(x)] += dark(row[x]) ? 1 : 0;
    }
    return ink;
}

// Where `part` fits best in `whole` (the smallest sum of differences), trying every shift.
int bestShift(const std::vector<int>& whole, const std::vector<int>& part, std::size_t length)
{
    int best = 0;
    long long bestCost = std::numeric_limits<long long>::max();
    for (std::size_t shift = 0; shift + part.size() <= whole.size(); ++shift) {
        long long cost = 0;
        for (std::size_t i = 0; i < length && cost < bestCost; ++i)
            cost += std::abs(whole[shift + i] - part[i]);
        if (cost < bestCost) {
            bestCost = cost;
            best = int(shift);
        }
    }
    return best;
}

int check(const QString& picturePath, const QString& referencePath)
{
    const QImage reference = QImage(referencePath);
    const QImage picture = QImage(picturePath).convertToFormat(QImage::Format_RGB32);
    const QImage ref = reference.convertToFormat(QImage::Format_RGB32);
    if (picture.isNull() || ref.isNull() || picture.width() > ref.width() || picture.height() > ref.height()) {
        std::fprintf(stderr, "LongTextView: %s does not read as a part of %s\n", qPrintable(picturePath),
                     qPrintable(referencePath));
        return 2;
    }
    const int pitch = reference.text(QStringLiteral("pitch")).toInt();
    const int top = reference.text(QStringLiteral("top")).toInt();
    // The lines begin eight characters in and end within 400 pixels: a picture of the view from 40
    // pixels in and wider than that holds them whole, so a row's ink does not depend on where its
    // left edge fell.
    const int probe = std::min(probeRows, picture.height());
    const int dy = bestShift(rowInk(ref, 0, ref.width()), rowInk(picture, 0, picture.width()), std::size_t(probe));
    const int dx = bestShift(columnInk(ref.copy(0, dy, ref.width(), probe), 0, probe), columnInk(picture, 0, probe),
                             std::size_t(picture.width()));
    int badRows = 0;
    int firstBad = -1;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(ref.constScanLine(y + dy)) + dx;
        int differing = 0;
        for (int x = 0; x < picture.width(); ++x)
            differing += differs(a[x], b[x]) ? 1 : 0;
        if (differing > maxDifferingPixelsInARow) {
            ++badRows;
            if (firstBad < 0)
                firstBad = y;
        }
    }
    const int firstLine = pitch > 0 ? (dy - top) / pitch + 1 : 0;
    const int lastLine = pitch > 0 ? (dy + picture.height() - 1 - top) / pitch + 1 : 0;
    if (badRows > 0) {
        std::printf("%d x %d: %d rows differ from the text from row %d (placed at %d, %d)\n", picture.width(),
                    picture.height(), badRows, firstBad, dx, dy);
        return 1;
    }
    std::printf("%d x %d: every row matches lines %d to %d once each\n", picture.width(), picture.height(),
                std::max(firstLine, 1), lastLine);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && QByteArray(argv[1]) == "--check") {
        return check(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    if (argc != 3) {
        std::fputs("usage: LongTextView LINES REFERENCE | LongTextView --check PICTURE REFERENCE\n", stderr);
        return 2;
    }
    QApplication app(argc, argv);
    const int lines = std::atoi(argv[1]);
    const QString referencePath = QString::fromLocal8Bit(argv[2]);
    TextView view(lines);
    view.setWindowTitle(QStringLiteral("Long text"));
    view.showMaximized();
    // Once the compositor has sized the window: the whole text at the view's width, painted by a
    // view of its own kind that is never shown.
    QTimer::singleShot(1500, [&] {
        TextView whole(lines);
        whole.setAttribute(Qt::WA_DontShowOnScreen);
        whole.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        const int margin = int(whole.document()->documentMargin());
        whole.resize(view.viewport()->width(), lines * whole.linePitch() + 2 * margin);
        whole.show();
        QImage reference = whole.grab().toImage();
        reference.setText(QStringLiteral("pitch"), QString::number(whole.linePitch()));
        reference.setText(QStringLiteral("top"), QString::number(margin));
        if (!reference.save(referencePath)) {
            std::fprintf(stderr, "LongTextView: cannot write %s\n", qPrintable(referencePath));
            QCoreApplication::exit(2);
            return;
        }
        std::printf("ready %d %d\n", view.viewport()->width(), view.viewport()->height());
        std::fflush(stdout);
    });
    return QApplication::exec();
}
