#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <cstdlib>

namespace {

// Both pictures flattened on one grey ground, so that a transparent pixel and a drawn one differ.
QImage onGround(const QImage& picture) {
    QImage ground(picture.size(), QImage::Format_RGB32);
    ground.fill(QColor(128, 128, 128));
    QPainter painter(&ground);
    painter.drawImage(0, 0, picture);
    return ground;
}

// The mean difference of the colour channels, 0 for equal pictures and 255 for opposite ones.
double meanDifference(const QImage& first, const QImage& second) {
    const QImage a = onGround(first);
    const QImage b = onGround(second);
    long long sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    }
    return double(sum) / (3.0 * a.width() * a.height());
}

} // namespace

// The SVG pictures replace the bitmaps they were drawn after (kept as fixtures, the designs to
// match) at any screen scale: each has its bitmap's size, is drawn at the full resolution of the
// scale asked for, and looks like the bitmap enlarged.
class TestPictures : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The pictures live in the windows' static library, and nothing this test calls pulls
        // that part of it in: register them explicitly.
        Q_INIT_RESOURCE(resources);
    }

    void svgLooksLikeBitmap_data() {
        QTest::addColumn<QString>("svg");
        QTest::addColumn<QString>("bitmap");
        QTest::addColumn<int>("scale");
        for (const char* name : {"locked", "unlocked", "bold", "italic", "underline"}) {
            for (int scale : {1, 2}) {
                QTest::addRow("%s at %dx", name, scale)
                    << QStringLiteral(":/%1.svg").arg(QLatin1String(name))
                    << QStringLiteral(FIXTURES_DIR "/pictures/%1.xpm").arg(QLatin1String(name))
                    << scale;
            }
        }
    }

    void svgLooksLikeBitmap() {
        QFETCH(QString, svg);
        QFETCH(QString, bitmap);
        QFETCH(int, scale);
        const QImage original(bitmap);
        QVERIFY(!original.isNull());
        QImageReader reader(svg);
        QVERIFY2(reader.canRead(), qPrintable(reader.errorString()));
        QCOMPARE(reader.size(), original.size());

        QImage drawn = QIcon(svg).pixmap(original.size(), scale).toImage();
        QCOMPARE(drawn.size(), original.size() * scale);
        drawn.setDevicePixelRatio(1); // compared pixel for pixel
        const QImage enlarged =
            original.scaled(original.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        // Edges are smoothed and curves rounded, so the pictures differ a little (up to 5), less
        // than two pictures of the set do (the two padlocks 10, the letters 40 and more).
        const double difference = meanDifference(drawn, enlarged);
        QVERIFY2(difference < 7, qPrintable(QStringLiteral("mean difference %1").arg(difference)));
    }

    void applicationIconDrawsAtEverySize_data() {
        QTest::addColumn<int>("side");
        for (int side : {16, 32, 128, 256})
            QTest::addRow("%d px", side) << side;
    }

    void applicationIconDrawsAtEverySize() {
        QFETCH(int, side);
        const QImage icon = QIcon(QStringLiteral(":/io.github.somnara.Somnara.svg"))
                                .pixmap(QSize(side, side))
                                .toImage();
        QCOMPARE(icon.size(), QSize(side, side));
        // A rounded tile: clear in the corners, solid in the middle.
        QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(icon.pixel(side / 2, side / 2)), 255);
    }
};

QTEST_MAIN(TestPictures)
#include "test_pictures.moc"
