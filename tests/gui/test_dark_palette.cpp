#include "core/cp1251.h"
#include "core/dream_store.h"
#include "gui/about_dialog.h"
#include "gui/options_dialog.h"
#include "window_fixture.h"

#include <QHeaderView>
#include <QLabel>
#include <QStyleFactory>
#include <cmath>

namespace {

// Two records, the first with a link in its text.
QByteArray journal() {
    return toCp1251(QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"Windows-1251\"?><Contents>"
        "<Clocks><clock>night</clock></Clocks><Types><type>dream</type></Types>"
        "<Places><place>home</place></Places><Positions><position>back</position></Positions>"
        "<Dreams><Dream><dt>38001.5</dt><clock>0</clock><subject>Flight</subject><type>0</type>"
        "<place>0</place><position>0</position><clarity>1</clarity><duration>1</duration>"
        "<text>Over the sea &lt;a href=\"https://example.org/\"&gt;here&lt;/a&gt;</text></Dream>"
        "<Dream><dt>38002</dt><clock>0</clock><subject>Falling</subject><type>0</type>"
        "<place>0</place><position>0</position><clarity>2</clarity><duration>2</duration>"
        "<text>Down</text></Dream></Dreams></Contents>"));
}

// A dark desktop, as a dark theme sets it: light text on dark grey.
QPalette darkPalette() {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(53, 53, 53));
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Base, QColor(35, 35, 35));
    palette.setColor(QPalette::AlternateBase, QColor(53, 53, 53));
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::PlaceholderText, QColor(160, 160, 160));
    palette.setColor(QPalette::Button, QColor(53, 53, 53));
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor(53, 53, 53));
    palette.setColor(QPalette::ToolTipText, Qt::white);
    palette.setColor(QPalette::Highlight, QColor(42, 130, 218));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    palette.setColor(QPalette::Link, QColor(90, 170, 255));
    palette.setColor(QPalette::LinkVisited, QColor(190, 140, 255));
    return palette;
}

// The least contrast of the design's bold blue text on its light grounds (2.7 on the table's
// cyan); light text on those grounds, or black on a dark grey, stays under 2.
constexpr double designBlue = 2.5;

double luminance(QColor color) {
    const auto channel = [](int value) {
        const double v = value / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.red()) + 0.7152 * channel(color.green()) +
           0.0722 * channel(color.blue());
}

// The contrast ratio of two colours, from 1 (the same) to 21 (black and white); text reads
// well from 4.5 on.
double contrast(QColor first, QColor second) {
    const double a = luminance(first);
    const double b = luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The ground of an area, its most common colour.
QColor groundOf(const QImage& image) {
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb ground = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most)
            std::tie(ground, most) = std::pair(it.key(), it.value());
    return QColor(ground);
}

// The contrast of the text on an area's ground: of its ground and the pixel that differs most
// from it, where the strokes of the letters are drawn in full.
double textContrast(const QImage& image) {
    const QColor ground = groundOf(image);
    double best = 1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            best = std::max(best, contrast(ground, image.pixelColor(x, y)));
    return best;
}

// A widget as drawn, without its frame, which is no text.
QImage grabbed(QWidget* widget) {
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return image.copy(image.rect().adjusted(2, 2, -2, -2));
}

// A cell editor's text as drawn: without the selection of the whole text that it opens with,
// whose colours are the palette's own pair, and without the caret, which is no text.
QImage editorText(QWidget* editor) {
    QTest::keyClick(editor, Qt::Key_End);
    editor->clearFocus();
    return grabbed(editor);
}

} // namespace

// Under a dark desktop palette every text drawn on a colour of the program's own design has a
// colour of the design too, so that it reads; the page is black on white, as a browser shows a
// page without a background.
class TestDarkPalette : public WindowFixture {
    Q_OBJECT

public:
    // The editors are driven by typing, which needs the window active.
    TestDarkPalette() : WindowFixture(Wait::Active) {}

private:
    // Black text is asked to read well; the design's own blue on its light colours, which is
    // bold, only clearly, as a light text on a light ground or black on dark grey never does.
    void expectReadable(const QImage& image, const char* what, double least = 4.5) {
        const double ratio = textContrast(image);
        QVERIFY2(ratio >= least, qPrintable(QStringLiteral("%1: contrast %2 on %3")
                                                .arg(QLatin1String(what))
                                                .arg(ratio, 0, 'f', 1)
                                                .arg(groundOf(image).name())));
    }

private slots:
    void initTestCase() {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(darkPalette());
    }
    void init() {
        setUp();
        writeJournal(journal());
    }
    void cleanup() { tearDown(); }

    void tableAndItsEditors() {
        open();
        click(1, Column::Lock);
        click(2, Column::Subject); // row 2 current, row 1 unlocked
        const QImage table = this->table->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Inside the grid lines, the frames and the focus mark, which are no text.
        const auto inner = [&](QRect area) { return table.copy(area.adjusted(2, 2, -2, -2)); };
        const auto cellImage = [&](int row, Column column) {
            const QRect rect = cell(row, column);
            return inner(
                QRect(this->table->viewport()->mapTo(this->table, rect.topLeft()), rect.size()));
        };
        expectReadable(cellImage(1, Column::Subject), "unlocked row", designBlue);
        expectReadable(cellImage(2, Column::Subject), "current row");
        const QHeaderView* header = this->table->horizontalHeader();
        expectReadable(
            inner(QRect(header->mapTo(this->table, QPoint(header->sectionPosition(2), 0)),
                        QSize(header->sectionSize(2), header->height()))),
            "header");

        // Each kind of cell editor, opened with F2 on the unlocked row.
        click(1, Column::Subject);
        QTest::keyClick(this->table, Qt::Key_F2);
        QVERIFY(cellEditor());
        expectReadable(editorText(cellEditor()), "text editor");
        click(1, Column::Date);
        QTest::keyClick(this->table, Qt::Key_F2);
        QVERIFY(dateEditor());
        expectReadable(editorText(dateEditor()), "date editor");
        QTest::keyClick(dateEditor(), Qt::Key_Return);
        click(1, Column::Clock);
        QTest::keyClick(this->table, Qt::Key_F2);
        QVERIFY(listEditor());
        expectReadable(grabbed(listEditor()), "list editor", designBlue);
    }

    void sourceEditor() {
        open();
        click(1, Column::Lock);
        QVERIFY(WindowFixture::sourceEditor->isVisible());
        expectReadable(grabbed(WindowFixture::sourceEditor->viewport()), "source editor");
    }

    void pageOnWhite() {
        open();
        QVERIFY(pageView->isVisible());
        const QImage page = grabbed(pageView->viewport());
        QCOMPARE(groundOf(page), QColor(Qt::white));
        expectReadable(page, "page");
        // The link in a browser's blue, not the desktop's light one.
        bool blueLink = false;
        for (int y = 0; y < page.height() && !blueLink; ++y)
            for (int x = 0; x < page.width() && !blueLink; ++x)
                blueLink = page.pixelColor(x, y) == QColor(0, 0, 0xee);
        QVERIFY(blueLink);
    }

    void dialogs() {
        AboutDialog about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        expectReadable(grabbed(about.findChild<QLabel*>(ObjectName::AboutDialog::productName)),
                       "product name");
        expectReadable(grabbed(about.findChild<QLabel*>(ObjectName::AboutDialog::siteLink)),
                       "link");

        DreamStore store(QDir::currentPath() + QStringLiteral("/DB"));
        OptionsDialog options(
            store.settings(), [] {}, nullptr);
        options.show();
        QVERIFY(QTest::qWaitForWindowExposed(&options));
        for (QLatin1StringView sample :
             {ObjectName::OptionsDialog::dreamSample, ObjectName::OptionsDialog::lucidSample}) {
            const QImage image = grabbed(options.findChild<QLabel*>(sample));
            QCOMPARE(groundOf(image), QColor(Qt::white)); // as the page shows the text
            expectReadable(image, "font sample");
        }
    }
};

QTEST_MAIN(TestDarkPalette)
#include "test_dark_palette.moc"
