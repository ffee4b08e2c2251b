#include "core/dream_store.h"
#include "gui/options_dialog.h"
#include "numbered_journal.h"
#include "window_fixture.h"

#include <QIcon>
#include <QPainter>
#include <QToolButton>

namespace {

constexpr int scale = 2;

// A picture drawn from its SVG at twice the resolution, on a ground of one colour.
QImage drawnAtScale(const QString& svg, QSize size, const QColor& ground) {
    QImage image(size * scale, QImage::Format_RGB32);
    image.fill(ground);
    QImage picture = QIcon(svg).pixmap(size, scale).toImage();
    picture.setDevicePixelRatio(1); // placed pixel for pixel
    QPainter painter(&image);
    painter.drawImage(0, 0, picture);
    return image;
}

// The largest difference of a colour channel between the picture and the part of the image at
// the given place, in device pixels.
int largestDifference(const QImage& image, QPoint at, const QImage& picture) {
    int largest = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = image.pixel(at + QPoint(x, y));
            const QRgb q = picture.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

// Where in the image the picture is found, with every channel within a small tolerance.
std::optional<QPoint> find(const QImage& image, const QImage& picture) {
    for (int y = 0; y + picture.height() <= image.height(); ++y)
        for (int x = 0; x + picture.width() <= image.width(); ++x)
            if (largestDifference(image, {x, y}, picture) <= 8)
                return QPoint(x, y);
    return std::nullopt;
}

} // namespace

// At a screen scale of 2 the padlocks and the style buttons are drawn from their SVGs at the
// screen's full resolution, not enlarged from pictures of one pixel per unit.
class TestScaledPictures : public WindowFixture {
    Q_OBJECT

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void padlocksAreDrawnAtFullResolution() {
        writeJournal(numberedJournal(2)); // record 1 unlocked, record 2 locked
        open();
        click(1, Column::Lock);
        click(2, Column::Clock); // the focus mark away from the padlocks
        const QImage image = table->viewport()->grab().toImage();
        QCOMPARE(image.devicePixelRatio(), qreal(scale));
        // Each padlock sits in the middle of its cell, on the row's colour.
        const auto padlockAt = [&](int row) {
            const QRect rect = cell(row, Column::Lock);
            return QPoint(rect.left() + (rect.width() - 16) / 2,
                          rect.top() + (rect.height() - 16) / 2) *
                   scale;
        };
        const auto ground = [&](int row) {
            return index(row, Column::Lock).data(Qt::BackgroundRole).value<QColor>();
        };
        const QString locked = QStringLiteral(":/locked.svg");
        const QString unlocked = QStringLiteral(":/unlocked.svg");
        QCOMPARE(largestDifference(image, padlockAt(1),
                                   drawnAtScale(unlocked, QSize(16, 16), ground(1))),
                 0);
        QCOMPARE(
            largestDifference(image, padlockAt(2), drawnAtScale(locked, QSize(16, 16), ground(2))),
            0);
        // And the two pictures differ where a padlock shows which it is.
        QVERIFY(largestDifference(image, padlockAt(2),
                                  drawnAtScale(unlocked, QSize(16, 16), ground(2))) > 64);
    }

    void styleButtonsAreDrawnAtFullResolution_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("svg");
        QTest::newRow("bold") << QString(ObjectName::OptionsDialog::dreamBold) << ":/bold.svg";
        QTest::newRow("italic") << QString(ObjectName::OptionsDialog::dreamItalic)
                                << ":/italic.svg";
        QTest::newRow("underline")
            << QString(ObjectName::OptionsDialog::lucidUnderline) << ":/underline.svg";
    }
    void styleButtonsAreDrawnAtFullResolution() {
        QFETCH(QString, button);
        QFETCH(QString, svg);
        DreamStore store(QDir::currentPath() + QStringLiteral("/DB"));
        OptionsDialog dialog(
            store.settings(), [] {}, nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* styleButton = dialog.findChild<QToolButton*>(button);
        QVERIFY(styleButton);
        const QImage image = styleButton->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(image.devicePixelRatio(), qreal(scale));
        // The pictures are opaque, so the button's own ground does not show through.
        QVERIFY(find(image, drawnAtScale(svg, styleButton->iconSize(), Qt::white)));
    }
};

int main(int argc, char* argv[]) {
    // Before the application exists, as a desktop session sets it.
    qputenv("QT_SCALE_FACTOR", QByteArray::number(scale));
    QApplication application(argc, argv);
    TestScaledPictures test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_scaled_pictures.moc"
