// The statistics window, opened through the View menu on the real main window: its figures on
// a journal worked out by hand, the empty journal, the current view and saving charts.

#include "gui/object_names.h"
#include "gui/statistics_window.h"
#include "window_fixture.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QStackedWidget>

namespace {

namespace Names = ObjectName::StatisticsWindow;

// One record of the hand-made journal: type, place and position are indexes into the lists that
// journal() writes, and, as the expected figures show, a clarity of -1 or a duration of 0 counts
// as not given.
struct FixtureRecord {
    QDate date;
    int type;
    int place;
    int position;
    int clarity;
    int duration;
    const char* text;
};

// Places: home, work. Positions: ?, back.
QByteArray journal(const QList<FixtureRecord>& records) {
    // The header names Windows-1251 while the bytes come from toLatin1, which gives the same bytes
    // only while every name and text stays plain ASCII, as in fixtureRecords.
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\r\n<Contents>"
        "<Clocks><clock>night</clock></Clocks>"
        "<Types><type>dream</type><type>lucid</type><type>OOBE</type></Types>"
        "<Places><place>home</place><place>work</place></Places>"
        "<Positions><position>?</position><position>back</position></Positions><Dreams>");
    // Each date is written as a whole number of days counted from the base date in the call, and
    // the %n markers are filled in the order of the arg calls.
    for (const FixtureRecord& r : records)
        xml += QStringLiteral("<Dream><dt>%1</dt><clock>0</clock><subject>s</subject>"
                              "<type>%2</type><place>%3</place><position>%4</position>"
                              "<clarity>%5</clarity><duration>%6</duration><text>%7</text></Dream>")
                   .arg(QDate(1899, 12, 30).daysTo(r.date))
                   .arg(r.type)
                   .arg(r.place)
                   .arg(r.position)
                   .arg(r.clarity)
                   .arg(r.duration)
                   .arg(QString::fromLatin1(r.text));
    xml += QStringLiteral("</Dreams></Contents>");
    return xml.toLatin1();
}

// January: a dream and two lucid dreams on three days running; February: none; March: an
// out-of-body experience and a dream.
const QList<FixtureRecord> fixtureRecords = {
    {QDate(2026, 1, 10), 0, 0, 1, 3, 10, "#flying"},
    {QDate(2026, 1, 11), 1, 0, 1, 3, 0, "#flying and #teeth"},
    {QDate(2026, 1, 12), 1, 1, 0, -1, 20, ""},
    {QDate(2026, 3, 5), 2, 1, 1, 5, 10, ""},
    {QDate(2026, 3, 7), 0, 0, 1, 3, 10, "#Flying"},
};

// Copies the bar values in order so that a whole set can be compared with one QCOMPARE.
QList<qreal> values(const QBarSet* set) {
    QList<qreal> values;
    for (int i = 0; i < set->count(); ++i)
        values.append(set->at(i));
    return values;
}

} // namespace

class TestStatisticsWindow : public WindowFixture {
    Q_OBJECT

private slots:
    void init() {
        setUp();
        // Cleared so that a test which never calls openStatistics cannot reach a window left over
        // from the previous test.
        statistics = nullptr;
    }
    void cleanup() { tearDown(); }

    void figuresOfTheWholeJournal() {
        writeJournal(journal(fixtureRecords));
        openStatistics();

        // Three bar sets, one per type in the order of the Types list; each value is one month
        // from the first record to the last, so January gives 1 dream and 2 lucid, February zeros,
        // and March 1 dream and 1 out-of-body.
        const QList<QBarSet*> kinds = monthsSeries()->barSets();
        QCOMPARE(kinds.size(), 3);
        QCOMPARE(kinds[0]->label(), QStringLiteral("Dream"));
        QCOMPARE(values(kinds[0]), (QList<qreal>{1, 0, 1}));
        QCOMPARE(values(kinds[1]), (QList<qreal>{2, 0, 0}));
        QCOMPARE(values(kinds[2]), (QList<qreal>{0, 0, 1}));
        auto* months =
            qobject_cast<QCategoryAxis*>(chart(Names::monthsChart)->axes(Qt::Horizontal).first());
        // A month with no records still gets a category, so the axis runs without a gap from the
        // first month to the last.
        QCOMPARE(months->categoriesLabels(), (QStringList{"2026-01", "2026-02", "2026-03"}));

        // No point for February, which has no records.
        const auto* share =
            qobject_cast<QLineSeries*>(chart(Names::lucidShareChart)->series().first());
        // The share is the lucid records of a month over all its records, in percent, placed at
        // the month's position on the axis: January gives 2 of 3, that is 200/3, at 0, and March 0
        // of 2 at 2.
        QCOMPARE(share->points(), (QList<QPointF>{{0, 200.0 / 3}, {2, 0}}));

        // The three records on days in a row give the longest run; only the count is checked, so
        // the rest of the label may change.
        QVERIFY2(label(Names::longestRun).contains(QStringLiteral(": 3 (")),
                 qPrintable(label(Names::longestRun)));
        // The third record gives the clarity of -1 and the second the duration of 0; neither value
        // reaches the clarity or duration charts below.
        QCOMPARE(label(Names::leftOut),
                 QStringLiteral("Left out of the distributions: clarity not given 1, unreadable 0; "
                                "duration not given 1, unreadable 0"));

        // Clarity and duration bars follow the values themselves, not their counts: clarity 3
        // occurs three times and 5 once, giving {3, 1} under 3 and 5.
        QCOMPARE(bars(Names::clarityChart), (QList<qreal>{3, 1}));
        QCOMPARE(categories(Names::clarityChart), (QStringList{"3", "5"}));
        QCOMPARE(bars(Names::durationChart), (QList<qreal>{3, 1}));
        QCOMPARE(categories(Names::durationChart), (QStringList{"10", "20"}));
        // The most frequent stands at the top, that is last along the axis.
        QCOMPARE(bars(Names::placesChart), (QList<qreal>{2, 3}));
        // Home occurs in three records and work in two, so work comes first.
        QCOMPARE(categories(Names::placesChart), (QStringList{"work", "home"}));
        QCOMPARE(bars(Names::positionsChart), (QList<qreal>{1, 4}));
        QCOMPARE(categories(Names::positionsChart), (QStringList{"?", "back"}));
        // Signs are the #words of the texts, counted without regard to case and shown in lower
        // case: #flying twice and #Flying once make 3, #teeth makes 1.
        QCOMPARE(bars(Names::signsChart), (QList<qreal>{1, 3}));
        QCOMPARE(categories(Names::signsChart), (QStringList{"teeth", "flying"}));
        QVERIFY(errors.isEmpty());
    }

    void emptyJournalSaysSo() {
        open(); // no data file: the window starts a journal without records
        QCOMPARE(table->model()->rowCount(), 0);
        openStatistics();
        // The window has one stacked widget, switched to the page named nothingToShow when there
        // is no record to count.
        auto* pages = statistics->findChild<QStackedWidget*>();
        QCOMPARE(pages->currentWidget()->objectName(), QString(Names::nothingToShow));
        QCOMPARE(label(Names::nothingToShow), QStringLiteral("There is nothing to show yet."));
        // isVisible also requires the window itself to be shown, not only the page to be current.
        QVERIFY(pages->currentWidget()->isVisible());
    }

    void currentViewFollowsTheTableFilter() {
        writeJournal(journal(fixtureRecords));
        open();
        // Showing only lucid dreams leaves the two lucid records in the table.
        trigger(ObjectName::MainWindow::showLucidAction);
        QCOMPARE(table->model()->rowCount(), 2);
        openStatistics();
        // Until the box is ticked the statistics still count all five records over three months.
        QCOMPARE(monthsSeries()->barSets()[0]->count(), 3); // the whole journal

        auto* currentView = statistics->findChild<QCheckBox*>(Names::currentViewOnly);
        // QTest::mouseClick defaults to the widget's centre; this point puts the click on the
        // indicator instead.
        const QPoint indicator(8, currentView->height() / 2); // the box, at the left
        QTest::mouseClick(currentView, Qt::LeftButton, {}, indicator);
        QVERIFY(currentView->isChecked());
        const QList<QBarSet*> kinds = monthsSeries()->barSets();
        // Both lucid records fall in January, so one month remains, with no dream and 2 lucid;
        // their two days in a row give a run of 2, and only the second record's text has signs,
        // flying and teeth once each.
        QCOMPARE(values(kinds[0]), (QList<qreal>{0}));
        QCOMPARE(values(kinds[1]), (QList<qreal>{2}));
        QVERIFY(label(Names::longestRun).contains(QStringLiteral(": 2 (")));
        QCOMPARE(bars(Names::signsChart), (QList<qreal>{1, 1}));

        // Unticking goes back to the whole journal with its three months.
        QTest::mouseClick(currentView, Qt::LeftButton, {}, indicator);
        QCOMPARE(values(monthsSeries()->barSets()[1]), (QList<qreal>{2, 0, 0}));
    }

    void eachChartIsSavedAsPng_data() {
        QTest::addColumn<QString>("button");
        // One row per chart, named after its view object, with the name of its save button as
        // data.
        for (const Names::Chart& chart :
             {Names::monthsChart, Names::lucidShareChart, Names::clarityChart, Names::durationChart,
              Names::placesChart, Names::positionsChart, Names::signsChart})
            QTest::newRow(chart.view.data()) << QString(chart.saveButton);
    }

    void eachChartIsSavedAsPng() {
        QFETCH(QString, button);
        writeJournal(journal(fixtureRecords));
        openStatistics();
        QString suggested;
        // The chooser stands in for the file dialog: it records the suggested name and answers
        // with a path relative to the working folder.
        statistics->setFileNameChooser([&](QWidget*, const QString& name) {
            suggested = name;
            return QStringLiteral("chart.png");
        });
        QTest::mouseClick(statistics->findChild<QPushButton*>(button), Qt::LeftButton);
        QVERIFY(suggested.endsWith(QStringLiteral(".png")));
        const QByteArray bytes = readFile(QStringLiteral("chart.png"));
        // The first eight bytes are the PNG file signature, so the file holds a PNG and not
        // another format under that name.
        QVERIFY(bytes.startsWith("\x89PNG\r\n\x1a\n"));
        const QImage image = QImage::fromData(bytes, "PNG");
        // More than 100 pixels each way, so a drawn chart was saved, not an empty or tiny image.
        QVERIFY(image.width() > 100 && image.height() > 100);
        QVERIFY(errors.isEmpty());
    }

    void failedSaveSaysWhy() {
        writeJournal(journal(fixtureRecords));
        openStatistics();
        // No folder named missing is created, so writing there fails and the window must report it
        // once, naming the path.
        statistics->setFileNameChooser(
            [](QWidget*, const QString&) { return QStringLiteral("missing/chart.png"); });
        QTest::mouseClick(statistics->findChild<QPushButton*>(Names::monthsChart.saveButton),
                          Qt::LeftButton);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains(QStringLiteral("missing/chart.png")), qPrintable(errors[0]));
        QVERIFY(!QFile::exists(QStringLiteral("missing/chart.png")));
    }

    void cancellingTheDialogWritesNothing() {
        writeJournal(journal(fixtureRecords));
        openStatistics();
        // An empty name is what the chooser returns on cancel; nothing must be written and no
        // error shown.
        statistics->setFileNameChooser([](QWidget*, const QString&) { return QString(); });
        QTest::mouseClick(statistics->findChild<QPushButton*>(Names::signsChart.saveButton),
                          Qt::LeftButton);
        // Lists only plain files of the working folder, so any chart written there would show.
        QCOMPARE(QDir().entryList(QDir::Files), QStringList());
        QVERIFY(errors.isEmpty());
    }

private:
    // Opens the main window unless it is open, then the statistics through the View menu.
    void openStatistics() {
        // Reuses a main window the test has already opened, which may have filtered its table.
        if (!window)
            open();
        trigger(ObjectName::MainWindow::statisticsAction);
        // The statistics window is looked up as a child of the main window by its object name, so
        // every helper below depends on it being created there.
        statistics = window->findChild<StatisticsWindow*>(Names::window);
        QVERIFY(statistics);
        QVERIFY(QTest::qWaitForWindowExposed(statistics));
        // Opening again shows the same window.
        trigger(ObjectName::MainWindow::statisticsAction);
        QCOMPARE(window->findChildren<StatisticsWindow*>().size(), 1);
    }

    QChart* chart(const Names::Chart& names) const {
        // Finds the chart view by the view name of the pair; the same pair names the save button
        // used by the save tests.
        return statistics->findChild<QChartView*>(names.view)->chart();
    }

    QStackedBarSeries* monthsSeries() const {
        // The months chart holds its stacked bar series first; qobject_cast yields null if a chart
        // holds another kind of series.
        return qobject_cast<QStackedBarSeries*>(chart(Names::monthsChart)->series().first());
    }

    // The values of a chart with one bar set.
    QList<qreal> bars(const Names::Chart& names) const {
        const auto* series = qobject_cast<QAbstractBarSeries*>(chart(names)->series().first());
        return values(series->barSets().first());
    }

    QStringList categories(const Names::Chart& names) const {
        // Returns the labels of the first bar category axis of the chart, or an empty list when it
        // has none, as for the months chart, whose horizontal axis is a QCategoryAxis.
        for (QAbstractAxis* axis : chart(names)->axes())
            if (auto* categories = qobject_cast<QBarCategoryAxis*>(axis))
                return categories->categories();
        return {};
    }

    QString label(QLatin1StringView name) const {
        return statistics->findChild<QLabel*>(name)->text();
    }

    StatisticsWindow* statistics = nullptr;
};

QTEST_MAIN(TestStatisticsWindow)
#include "test_statistics_window.moc"
