#include "core/cp1251.h"
#include "core/view_page.h"
#include "gui/page_view.h"
#include "window_fixture.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>
#include <sys/stat.h>

namespace {

// A journal of one record with the given text, which the window shows as its first page.
QByteArray journal(QString text) {
    text.replace(u'&', QStringLiteral("&amp;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;"));
    return toCp1251(
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"Windows-1251\"?><Contents>"
            "<Clocks><clock>night</clock></Clocks><Types><type>dream</type></Types>"
            "<Places><place>home</place></Places><Positions><position>back</position>"
            "</Positions><Dreams><Dream><dt>38001</dt><clock>0</clock><subject>One</subject>"
            "<type>0</type><place>0</place><position>0</position><clarity>1</clarity>"
            "<duration>1</duration><text>") +
        text + QStringLiteral("</text></Dream></Dreams></Contents>"));
}

// A picture of 3 by 2 pixels as PNG bytes.
QByteArray pngBytes() {
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// Whether the page file was written by the time the window was first painted.
class FirstPaintWatch : public QObject {
public:
    explicit FirstPaintWatch(QWidget* window) { window->installEventFilter(this); }

    bool painted = false;
    bool pageWrittenBefore = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            pageWrittenBefore = QFile::exists(QStringLiteral("DB/text.htm"));
            watched->removeEventFilter(this);
        }
        return false;
    }
};

} // namespace

// The View tab's page: shown as a browser shows it, while text.htm keeps the bytes the page
// writer gives it; pictures and style sheets come only from regular files of a bounded size;
// a text of any length is shown at once.
class TestPageView : public WindowFixture {
    Q_OBJECT

    // The block of the shown page that holds the text.
    QTextBlock blockWith(const QString& text) const {
        for (QTextBlock block = pageView->document()->begin(); block.isValid();
             block = block.next())
            if (block.text().contains(text))
                return block;
        return {};
    }

    // Whether the page view took the picture of that name for the page: the red 3 by 2 dot.
    bool pictureLoaded(const QString& name) const {
        const QImage picture = pageView->document()
                                   ->resource(QTextDocument::ImageResource, QUrl(name))
                                   .value<QImage>();
        return picture.size() == QSize(3, 2) && picture.pixelColor(0, 0) == QColor(Qt::red);
    }

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void wordsAfterABlockStartALineOfTheirOwn_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("block");
        QTest::addColumn<QString>("after");
        QTest::newRow("after an aligned line and a line break")
            << "<div align=\"right\">beta</div><BR>gamma"
            << "beta"
            << "gamma";
        QTest::newRow("after a lucid passage") << "<lucid>flying</lucid> and after"
                                               << "flying"
                                               << "and after";
    }
    void wordsAfterABlockStartALineOfTheirOwn() {
        QFETCH(QString, text);
        QFETCH(QString, block);
        QFETCH(QString, after);
        writeJournal(journal(text));
        open();
        const QTextBlock first = blockWith(block);
        const QTextBlock second = blockWith(after);
        QVERIFY(first.isValid() && second.isValid());
        QVERIFY(first != second);
        // The words after take neither the block's alignment nor its font.
        QCOMPARE(second.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        const QTextCharFormat words = second.begin().fragment().charFormat();
        QCOMPARE(words.foreground().color(), QColor(Qt::black));
    }

    void prose_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a bare < and &") << "3<5 & I won, R&D"
                                        << "3<5 & I won, R&D";
        QTest::newRow("references and tags still work") << "<b>a</b> &lt;b&gt; &amp; &hellip;"
                                                        << "a <b> & …";
        QTest::newRow("a comment shows nothing") << "a<!-- b -->c"
                                                 << "ac";
    }
    void prose() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        writeJournal(journal(text));
        open();
        QCOMPARE(pageView->toPlainText(), shown);
        // The page file keeps what the page writer writes; only the view's copy differs.
        QCOMPARE(page(), defaultStyle + "<body>\r\n" + toCp1251(text) + "</body>");
    }

    void picturesAndStylesFromRegularFilesOnly_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("read");
        const int picture = QTextDocument::ImageResource;
        const int style = QTextDocument::StyleSheetResource;
        QTest::newRow("a picture in the data folder") << picture << "dot.png" << true;
        QTest::newRow("not a picture") << picture << "page.css" << false;
        QTest::newRow("a picture by its full path") << picture << "@/dot.png" << true;
        QTest::newRow("as a file address") << picture << "file://@/dot.png" << true;
        QTest::newRow("a FIFO") << picture << "fifo" << false;
        QTest::newRow("a link to a FIFO") << picture << "fifo link" << false;
        // Not found in the data folder, but in the working folder, where the document would
        // look if the view gave no answer.
        QTest::newRow("a FIFO from the working folder") << picture << "DB/fifo" << false;
        QTest::newRow("an endless device") << picture << "/dev/zero" << false;
        QTest::newRow("a folder") << picture << "@" << false;
        QTest::newRow("larger than the limit") << picture << "huge.png" << false;
        QTest::newRow("from the network") << picture << "http://127.0.0.1:9/dot.png" << false;
        QTest::newRow("a data address")
            << picture << "data:image/png;base64," + QString::fromLatin1(pngBytes().toBase64())
            << true;
        QTest::newRow("a style sheet") << style << "page.css" << true;
        QTest::newRow("a style sheet from a FIFO") << style << "fifo" << false;
    }
    void picturesAndStylesFromRegularFilesOnly() {
        QFETCH(int, type);
        QFETCH(QString, name);
        QFETCH(bool, read);
        const QString folder = QDir::current().absoluteFilePath(QStringLiteral("DB"));
        writeFile(QStringLiteral("DB/dot.png"), pngBytes());
        writeFile(QStringLiteral("DB/huge.png"), pngBytes());
        QVERIFY(QFile::resize(QStringLiteral("DB/huge.png"), PageView::pictureSizeLimit + 1));
        writeFile(QStringLiteral("DB/page.css"), "b { color: red; }");
        QCOMPARE(::mkfifo("DB/fifo", 0600), 0);
        QVERIFY(QFile::link(folder + QStringLiteral("/fifo"), QStringLiteral("DB/fifo link")));
        name.replace(u'@', folder);
        // The page names it as a style sheet, a background and a picture: showing the page must
        // not wait on the FIFO, nor read the endless device.
        writeJournal(journal(QStringLiteral("<link rel=\"stylesheet\" href=\"%1\">"
                                            "<div style=\"background-image: url(%1)\">"
                                            "<img src=\"%1\"></div> after")
                                 .arg(name)));
        open();
        QVERIFY(pageView->toPlainText().endsWith(QStringLiteral("after")));
        if (type == QTextDocument::ImageResource) {
            QCOMPARE(pictureLoaded(name), read);
        } else {
            const QVariant sheet = pageView->document()->resource(type, QUrl(name));
            QCOMPARE(sheet.toByteArray(), read ? QByteArray("b { color: red; }") : QByteArray());
        }
    }

    void tenMegabyteLineIsShownCutShort() {
        const QString line(10 * 1024 * 1024, u'x');
        writeJournal(journal(line));
        open();
        // The page file holds the whole text; the view its beginning and a note.
        QCOMPARE(page().size(),
                 defaultStyle.size() + qsizetype(sizeof("<body>\r\n</body>")) - 1 + line.size());
        const QString shown = pageView->toPlainText();
        QVERIFY(shown.startsWith(QStringLiteral("xxxxxxxx")));
        QVERIFY(shown.size() < 2 * ViewPage::lengthLimit);
        QVERIFY(shown.endsWith(QStringLiteral("the Edit tab shows it whole.")));
        // So long a word wraps anywhere, which the view lays out in linear time.
        QCOMPARE(pageView->wordWrapMode(), QTextOption::WrapAnywhere);
    }

    void windowIsPaintedBeforeTheFirstPage_data() {
        QTest::addColumn<bool>("viewRemembered");
        QTest::newRow("first run") << false;
        // The last run's sort, order, filter and current record come back without a page.
        QTest::newRow("last run's view remembered") << true;
    }
    void windowIsPaintedBeforeTheFirstPage() {
        QFETCH(bool, viewRemembered);
        writeJournal(journal(QString(ViewPage::lengthLimit, u'x')));
        if (viewRemembered) {
            open();
            trigger(ObjectName::MainWindow::sortByClarityAction);
            trigger(ObjectName::MainWindow::ascendingAction);
            trigger(ObjectName::MainWindow::showDreamsAction);
            QVERIFY(window->close());
            window.reset();
            QVERIFY(QFile::remove(QStringLiteral("DB/text.htm")));
        }
        window = std::make_unique<MainWindow>();
        // The journal is loaded on its thread before the window is first on screen, as when
        // the program starts on a small journal; its first page still waits for the window.
        QVERIFY(window->findChild<QThread*>()->wait(30000));
        FirstPaintWatch watch(window.get());
        window->show();
        QTRY_VERIFY(watch.painted);
        QVERIFY(!watch.pageWrittenBefore);
        QTRY_VERIFY(QFile::exists(QStringLiteral("DB/text.htm")));
        pageView = window->findChild<QTextBrowser*>(ObjectName::MainWindow::pageView);
        QTRY_VERIFY(pageView->toPlainText().startsWith(QStringLiteral("xxxx")));
        if (viewRemembered)
            QVERIFY(
                !window->findChild<QAction*>(ObjectName::MainWindow::ascendingAction)->isChecked());
    }

    void ordinaryTextWrapsAtWords() {
        writeJournal(journal(QStringLiteral("a few words")));
        open();
        QCOMPARE(pageView->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
        click(1, Column::Lock);
        QVERIFY(sourceEditor->isVisible());
        QCOMPARE(sourceEditor->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    }

    void longWordWrapsAnywhereInTheSourceEditor() {
        // Short enough for the editor to take quickly in a test, too long to lay out by words.
        const QString word(2 * ViewPage::unbrokenRunLimit, u'x');
        writeJournal(journal(word));
        open();
        click(1, Column::Lock);
        QVERIFY(sourceEditor->isVisible());
        QCOMPARE(sourceEditor->toPlainText(), word);
        QCOMPARE(sourceEditor->wordWrapMode(), QTextOption::WrapAnywhere);
    }
};

QTEST_MAIN(TestPageView)
#include "test_page_view.moc"
