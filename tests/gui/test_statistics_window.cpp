// The statistics window, opened through the View menu on the real main window: its figures on
// a journal worked out by hand, the empty journal, the current view and saving charts.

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
QByteArray Journal(const QList<FixtureRecord>& records) {
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\r\n<Contents>"
        "<Clocks><clock>night</clock></Clocks>"
        "<Types><type>dream</type><type>lucid</type><type>OOBE</type></Types>"
        "<Places><place>home</place><place>work</place></Places>"
        "<Positions><position>?</position><position>back</position></Positions><Dreams>");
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

QList<qreal> Values(const QBarSet* set) {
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
        SetUp();
        statistics = nullptr;
    }
    void cleanup() { TearDown(); }

    void figuresOfTheWholeJournal() {
        WriteJournal(Journal(fixtureRecords));
        OpenStatistics();

        const QList<QBarSet*> kinds = MonthsSeries()->barSets();
        QCOMPARE(kinds.size(), 3);
        QCOMPARE(kinds[0]->label(), QStringLiteral("Dream"));
        QCOMPARE(Values(kinds[0]), (QList<qreal>{1, 0, 1}));
        QCOMPARE(Values(kinds[1]), (QList<qreal>{2, 0, 0}));
        QCOMPARE(Values(kinds[2]), (QList<qreal>{0, 0, 1}));
        auto* months =
            qobject_cast<QCategoryAxis*>(Chart("MonthsChart")->axes(Qt::Horizontal).first());
        QCOMPARE(months->categoriesLabels(), (QStringList{"2026-01", "2026-02", "2026-03"}));

        // No point for February, which has no records.
        const auto* share = qobject_cast<QLineSeries*>(Chart("LucidShareChart")->series().first());
        QCOMPARE(share->points(), (QList<QPointF>{{0, 200.0 / 3}, {2, 0}}));

        QVERIFY2(Label("LongestRun").contains(QStringLiteral(": 3 (")),
                 qPrintable(Label("LongestRun")));
        QCOMPARE(Label("LeftOut"),
                 QStringLiteral("Left out of the distributions: clarity not given 1, unreadable 0; "
                                "duration not given 1, unreadable 0"));

        QCOMPARE(Bars("ClarityChart"), (QList<qreal>{3, 1}));
        QCOMPARE(Categories("ClarityChart"), (QStringList{"3", "5"}));
        QCOMPARE(Bars("DurationChart"), (QList<qreal>{3, 1}));
        QCOMPARE(Categories("DurationChart"), (QStringList{"10", "20"}));
        // The most frequent stands at the top, that is last along the axis.
        QCOMPARE(Bars("PlacesChart"), (QList<qreal>{2, 3}));
        QCOMPARE(Categories("PlacesChart"), (QStringList{"work", "home"}));
        QCOMPARE(Bars("PositionsChart"), (QList<qreal>{1, 4}));
        QCOMPARE(Categories("PositionsChart"), (QStringList{"?", "back"}));
        QCOMPARE(Bars("SignsChart"), (QList<qreal>{1, 3}));
        QCOMPARE(Categories("SignsChart"), (QStringList{"teeth", "flying"}));
        QVERIFY(errors.isEmpty());
    }

    void emptyJournalSaysSo() {
        Open(); // no data file: the window starts a journal without records
        QCOMPARE(table->model()->rowCount(), 0);
        OpenStatistics();
        auto* pages = statistics->findChild<QStackedWidget*>();
        QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("NothingToShow"));
        QCOMPARE(Label("NothingToShow"), QStringLiteral("There is nothing to show yet."));
        QVERIFY(pages->currentWidget()->isVisible());
    }

    void currentViewFollowsTheTableFilter() {
        WriteJournal(Journal(fixtureRecords));
        Open();
        Trigger("Luciddream1");
        QCOMPARE(table->model()->rowCount(), 2);
        OpenStatistics();
        QCOMPARE(MonthsSeries()->barSets()[0]->count(), 3); // the whole journal

        auto* currentView = statistics->findChild<QCheckBox*>(QStringLiteral("CurrentViewOnly"));
        const QPoint indicator(8, currentView->height() / 2); // the box, at the left
        QTest::mouseClick(currentView, Qt::LeftButton, {}, indicator);
        QVERIFY(currentView->isChecked());
        const QList<QBarSet*> kinds = MonthsSeries()->barSets();
        QCOMPARE(Values(kinds[0]), (QList<qreal>{0}));
        QCOMPARE(Values(kinds[1]), (QList<qreal>{2}));
        QVERIFY(Label("LongestRun").contains(QStringLiteral(": 2 (")));
        QCOMPARE(Bars("SignsChart"), (QList<qreal>{1, 1}));

        QTest::mouseClick(currentView, Qt::LeftButton, {}, indicator);
        QCOMPARE(Values(MonthsSeries()->barSets()[1]), (QList<qreal>{2, 0, 0}));
    }

    void eachChartIsSavedAsPng_data() {
        QTest::addColumn<QString>("button");
        for (const char* name :
             {"Months", "LucidShare", "Clarity", "Duration", "Places", "Positions", "Signs"})
            QTest::newRow(name) << QStringLiteral("Save%1Chart").arg(QLatin1String(name));
    }

    void eachChartIsSavedAsPng() {
        QFETCH(QString, button);
        WriteJournal(Journal(fixtureRecords));
        OpenStatistics();
        QString suggested;
        statistics->setFileNameChooser([&](QWidget*, const QString& name) {
            suggested = name;
            return QStringLiteral("chart.png");
        });
        QTest::mouseClick(statistics->findChild<QPushButton*>(button), Qt::LeftButton);
        QVERIFY(suggested.endsWith(QStringLiteral(".png")));
        const QByteArray bytes = ReadFile(QStringLiteral("chart.png"));
        QVERIFY(bytes.startsWith("\x89PNG\r\n\x1a\n"));
        const QImage image = QImage::fromData(bytes, "PNG");
        QVERIFY(image.width() > 100 && image.height() > 100);
        QVERIFY(errors.isEmpty());
    }

    void failedSaveSaysWhy() {
        WriteJournal(Journal(fixtureRecords));
        OpenStatistics();
        statistics->setFileNameChooser(
            [](QWidget*, const QString&) { return QStringLiteral("missing/chart.png"); });
        QTest::mouseClick(statistics->findChild<QPushButton*>(QStringLiteral("SaveMonthsChart")),
                          Qt::LeftButton);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains(QStringLiteral("missing/chart.png")), qPrintable(errors[0]));
        QVERIFY(!QFile::exists(QStringLiteral("missing/chart.png")));
    }

    void cancellingTheDialogWritesNothing() {
        WriteJournal(Journal(fixtureRecords));
        OpenStatistics();
        statistics->setFileNameChooser([](QWidget*, const QString&) { return QString(); });
        QTest::mouseClick(statistics->findChild<QPushButton*>(QStringLiteral("SaveSignsChart")),
                          Qt::LeftButton);
        QCOMPARE(QDir().entryList(QDir::Files), QStringList());
        QVERIFY(errors.isEmpty());
    }

private:
    // Opens the main window unless it is open, then the statistics through the View menu.
    void OpenStatistics() {
        if (!window)
            Open();
        Trigger("Statistics1");
        statistics = window->findChild<StatisticsWindow*>(QStringLiteral("StatisticsWindow"));
        QVERIFY(statistics);
        QVERIFY(QTest::qWaitForWindowExposed(statistics));
        // Opening again shows the same window.
        Trigger("Statistics1");
        QCOMPARE(window->findChildren<StatisticsWindow*>().size(), 1);
    }

    QChart* Chart(const char* name) const {
        return statistics->findChild<QChartView*>(QString::fromLatin1(name))->chart();
    }

    QStackedBarSeries* MonthsSeries() const {
        return qobject_cast<QStackedBarSeries*>(Chart("MonthsChart")->series().first());
    }

    // The values of a chart with one bar set.
    QList<qreal> Bars(const char* chart) const {
        const auto* series = qobject_cast<QAbstractBarSeries*>(Chart(chart)->series().first());
        return Values(series->barSets().first());
    }

    QStringList Categories(const char* chart) const {
        for (QAbstractAxis* axis : Chart(chart)->axes())
            if (auto* categories = qobject_cast<QBarCategoryAxis*>(axis))
                return categories->categories();
        return {};
    }

    QString Label(const char* name) const {
        return statistics->findChild<QLabel*>(QString::fromLatin1(name))->text();
    }

    StatisticsWindow* statistics = nullptr;
};

QTEST_MAIN(TestStatisticsWindow)
#include "test_statistics_window.moc"
