/*
 * Shows figures gathered from a DreamStore in one window: two lines of text and seven charts in a
 * scrolling grid, each chart with a button that saves it as a PNG. showFor reuses or creates the
 * window and refreshes it. refresh builds a JournalStatistics from the current view or from every
 * record and hands it to showFigures. showFigures replaces each view's chart with one built fresh
 * by the helpers below. The views and their titles are made once in the constructor; only their
 * charts change between refreshes.
 */
#include "gui/statistics_window.h"

#include "core/dream_store.h"
#include "core/error.h"
#include "core/journal_statistics.h"
#include "core/save_file.h"
#include "gui/error_box.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedBarSeries>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

namespace {

namespace Names = ObjectName::StatisticsWindow;

// The value of a field, or nothing when its text does not convert.
// The months along the horizontal axis: bar i stands at i. Each month is labelled on a short
// journal; a long one by year, or by five years when yearly labels would not fit.
QCategoryAxis* monthAxis(const QList<MonthTally>& months) {
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionCenter);
    // Bar i fills the span from i - 0.5 to i + 0.5, so the axis runs from half a bar before the
    // first month to half a bar after the last.
    axis->setMin(-0.5);
    axis->setMax(months.size() - 0.5);
    axis->setStartValue(-0.5);
    const bool byMonth = months.size() <= 24;
    // More than 144 months get one label per five years; 25 to 144 months get one per year.
    const int yearsPerLabel = months.size() > 12 * 12 ? 5 : 1;
    const auto group = [&](int i) {
        // The group of a month: its own index when labelled by month, otherwise its year's
        // distance from the first year in whole label spans; first year 2010 with five years per
        // label puts 2013 in group 0 and 2016 in group 1.
        return byMonth ? i : (months[i].year - months.first().year) / yearsPerLabel;
    };
    for (int i = 0; i < months.size(); ++i) {
        // A category is appended only at the last month of its group and ends at i + 0.5, so it
        // covers every bar since the previous category's end, the first starting at -0.5; a
        // journal beginning in July 2019 gets 2019 ending at 5.5.
        if (i + 1 < months.size() && group(i + 1) == group(i))
            continue;
        const MonthTally& month = months[i];
        // A year group is labelled with its first year counted from the journal's first year, 2010
        // + 1 * 5 = 2015 for group 1, not with the year of month i.
        const int firstYear = months.first().year + group(i) * yearsPerLabel;
        axis->append(
            byMonth
                ? QStringLiteral("%1-%2").arg(month.year).arg(month.month, 2, 10, QLatin1Char('0'))
                : QString::number(firstYear),
            i + 0.5);
    }
    // Seven to 24 monthly labels are drawn upright.
    if (byMonth && months.size() > 6)
        axis->setLabelsAngle(-90);
    return axis;
}

QValueAxis* countAxis() {
    auto* axis = new QValueAxis;
    axis->setLabelFormat(QStringLiteral("%d"));
    axis->setMin(0);
    return axis;
}

// The series and both axes join the chart before the series is attached to the axes, since a
// series attaches only to axes its chart holds.
void attach(QChart* chart, QAbstractSeries* series, QAbstractAxis* horizontal,
            QAbstractAxis* vertical) {
    chart->addSeries(series);
    chart->addAxis(horizontal, Qt::AlignBottom);
    chart->addAxis(vertical, Qt::AlignLeft);
    series->attachAxis(horizontal);
    series->attachAxis(vertical);
}

void fillMonths(QChart* chart, const QList<MonthTally>& months) {
    auto* series = new QStackedBarSeries;
    // The pointer to member picks which count of each month a bar set takes, one stacked segment
    // per kind.
    const auto addKind = [&](const QString& kind, int MonthTally::*count) {
        auto* set = new QBarSet(kind);
        for (const MonthTally& month : months)
            set->append(month.*count);
        series->append(set);
    };
    addKind(StatisticsWindow::tr("Dream"), &MonthTally::dreams);
    addKind(StatisticsWindow::tr("Lucid"), &MonthTally::lucid);
    addKind(StatisticsWindow::tr("Out-of-body"), &MonthTally::outOfBody);
    // The Other set is added only when some month has such records, so a journal without them gets
    // no empty legend entry.
    if (std::any_of(months.begin(), months.end(),
                    [](const MonthTally& month) { return month.otherKinds > 0; }))
        addKind(StatisticsWindow::tr("Other"), &MonthTally::otherKinds);
    series->setBarWidth(0.9);
    auto* counts = countAxis();
    attach(chart, series, monthAxis(months), counts);
    // Rounded only after attaching, once the axis has taken its range from the stacked data.
    counts->applyNiceNumbers();
}

void fillLucidShare(QChart* chart, const QList<MonthTally>& months) {
    auto* series = new QLineSeries;
    series->setName(StatisticsWindow::tr("Lucid share (%)"));
    series->setPointsVisible(months.size() <= 24); // dots would hide the line of a long journal
    // A month whose share gives nothing gets no point, and the line joins its neighbours across
    // it; a share of 0.25 plots at 25.
    for (int i = 0; i < months.size(); ++i)
        if (const std::optional<double> share = months[i].lucidShare())
            series->append(i, *share * 100);
    auto* percent = new QValueAxis;
    percent->setRange(0, 100);
    percent->setLabelFormat(QStringLiteral("%d%"));
    attach(chart, series, monthAxis(months), percent);
    chart->legend()->hide();
}

void fillDistribution(QChart* chart, const Distribution& distribution) {
    auto* set = new QBarSet(StatisticsWindow::tr("Records"));
    QStringList values;
    // One bar per value in the order the distribution gives; the category is the value as a
    // number, and the visible labels print each count.
    for (const ValueCount& count : distribution.counts) {
        set->append(count.count);
        values.append(QString::number(count.value));
    }
    auto* series = new QBarSeries;
    series->append(set);
    series->setLabelsVisible(true);
    auto* valueAxis = new QBarCategoryAxis;
    valueAxis->append(values);
    auto* counts = countAxis();
    attach(chart, series, valueAxis, counts);
    counts->applyNiceNumbers();
    chart->legend()->hide();
}

// Most frequent at the top.
void fillTop(QChart* chart, const QList<NameCount>& names) {
    auto* set = new QBarSet(StatisticsWindow::tr("Records"));
    QStringList categories;
    // Walked backwards because the vertical category axis puts its first category at the bottom,
    // so the list's first name ends up on top.
    for (auto it = names.crbegin(); it != names.crend(); ++it) {
        set->append(it->count);
        categories.append(it->name);
    }
    auto* series = new QHorizontalBarSeries;
    series->append(set);
    series->setLabelsVisible(true);
    auto* nameAxis = new QBarCategoryAxis;
    nameAxis->append(categories);
    auto* counts = countAxis();
    // Counts run along the bottom and names up the side, the reverse of the other bar charts.
    attach(chart, series, counts, nameAxis);
    counts->applyNiceNumbers();
    chart->legend()->hide();
}

} // namespace

StatisticsWindow::StatisticsWindow(DreamStore& store, QWidget* parent)
    : QWidget(parent, Qt::Window), store(store),
      chooseFileName([](QWidget* parent, const QString& suggested) {
          return QFileDialog::getSaveFileName(parent, tr("Save chart"), suggested,
                                              tr("PNG images (*.png)"));
      }) {
    setObjectName(Names::window);
    setWindowTitle(tr("Statistics"));
    resize(1000, 760);

    currentViewOnly = new QCheckBox(tr("Current view only"));
    currentViewOnly->setObjectName(Names::currentViewOnly);
    // Switching between the current view and the whole journal gathers and draws everything again.
    connect(currentViewOnly, &QCheckBox::toggled, this, [this] { refresh(); });

    nothingToShow = new QLabel(tr("There is nothing to show yet."));
    nothingToShow->setObjectName(Names::nothingToShow);
    nothingToShow->setAlignment(Qt::AlignCenter);

    longestRun = new QLabel;
    longestRun->setObjectName(Names::longestRun);
    leftOut = new QLabel;
    leftOut->setObjectName(Names::leftOut);
    auto* figures = new QWidget;
    auto* figuresLayout = new QVBoxLayout(figures);
    figuresLayout->addWidget(longestRun);
    chartGrid = new QGridLayout;
    figuresLayout->addLayout(chartGrid);
    monthsView =
        addChart(0, 0, 2, Names::monthsChart, tr("Dreams per month"), QStringLiteral("months.png"));
    lucidShareView =
        addChart(1, 0, 2, Names::lucidShareChart, tr("Share of lucid dreams per month"),
                 QStringLiteral("lucidshare.png"));
    clarityView =
        addChart(2, 0, 1, Names::clarityChart, tr("Clarity"), QStringLiteral("clarity.png"));
    durationView =
        addChart(2, 1, 1, Names::durationChart, tr("Duration"), QStringLiteral("duration.png"));
    // Row 3 holds the counts left out of the two distributions just above it.
    chartGrid->addWidget(leftOut, 3, 0, 1, 2);
    placesView = addChart(4, 0, 1, Names::placesChart, tr("Places"), QStringLiteral("places.png"));
    positionsView =
        addChart(4, 1, 1, Names::positionsChart, tr("Positions"), QStringLiteral("positions.png"));
    signsView =
        addChart(5, 0, 2, Names::signsChart, tr("Dream signs"), QStringLiteral("signs.png"));
    auto* scroll = new QScrollArea;
    scroll->setWidget(figures);
    scroll->setWidgetResizable(true);

    pages = new QStackedWidget;
    // The order matters: showFigures picks the charts by index 1.
    pages->addWidget(nothingToShow);
    pages->addWidget(scroll);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(currentViewOnly);
    layout->addWidget(pages);
}

void StatisticsWindow::showFor(DreamStore& store, QWidget* parent) {
    // One window per parent: a direct child of this type is reused, and the store passed here is
    // then unused, so the window keeps the store it was made with.
    auto* window = parent->findChild<StatisticsWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!window)
        window = new StatisticsWindow(store, parent);
    // Refreshed on every call, so bringing the window back also shows changes made since.
    window->refresh();
    window->show();
    window->raise();
    window->activateWindow();
}

QChartView* StatisticsWindow::addChart(int row, int column, int columnSpan,
                                       const ObjectName::StatisticsWindow::Chart& names,
                                       const QString& title, const QString& fileName) {
    auto* cell = new QWidget;
    auto* view = new QChartView;
    view->setObjectName(names.view);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(300);
    view->chart()->setTitle(title);
    auto* save = new QPushButton(tr("Save as PNG..."));
    save->setObjectName(names.saveButton);
    // Each button saves its own view, suggesting the file name given here.
    connect(save, &QPushButton::clicked, this,
            [this, view, fileName] { saveChart(view, fileName); });
    auto* layout = new QVBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    layout->addWidget(save, 0, Qt::AlignRight);
    chartGrid->addWidget(cell, row, column, 1, columnSpan);
    return view;
}

JournalStatistics StatisticsWindow::gather() {
    JournalStatistics statistics(store.names(NameListKind::Places),
                                 store.names(NameListKind::Positions));
    // Checked, the figures cover the current view through count and dream; otherwise every record
    // in the store through recordCount and record.
    if (currentViewOnly->isChecked()) {
        for (int i = 0; i < store.count(); ++i)
            statistics.add(store.dream(i));
    } else {
        for (int record = 0; record < store.recordCount(); ++record)
            statistics.add(store.record(record));
    }
    return statistics;
}

void StatisticsWindow::refresh() {
    guarded([this] { showFigures(gather()); });
}

void StatisticsWindow::showFigures(const JournalStatistics& statistics) {
    // With no record the placeholder page shows, and the charts keep whatever they last held.
    if (statistics.recordCount() == 0) {
        pages->setCurrentWidget(nothingToShow);
        return;
    }
    pages->setCurrentIndex(1);

    const QList<MonthTally> months = statistics.months();
    const DayRun run = statistics.longestDayRun();
    const QLocale locale;
    // A run of 0 days means no dated record; otherwise the last day is first + days - 1, so a run
    // of 4 days from the 3rd ends on the 6th.
    QString runText =
        run.days == 0
            ? tr("No record has a readable date.")
            : tr("Longest run of days with a recorded dream: %1 (%2 to %3)")
                  .arg(run.days)
                  .arg(locale.toString(run.first, QLocale::ShortFormat),
                       locale.toString(run.first.addDays(run.days - 1), QLocale::ShortFormat));
    if (statistics.undatedCount() > 0)
        runText += tr("; records without a readable date: %1").arg(statistics.undatedCount());
    longestRun->setText(runText);

    const Distribution clarity = statistics.clarity();
    const Distribution duration = statistics.duration();
    leftOut->setText(tr("Left out of the distributions: clarity not given %1, "
                        "unreadable %2; duration not given %3, unreadable %4")
                         .arg(clarity.notGiven)
                         .arg(clarity.unreadable)
                         .arg(duration.notGiven)
                         .arg(duration.unreadable));

    // A new chart is built each time rather than emptied, carrying over the title the constructor
    // gave; setChart leaves the old chart alive, so it is deleted here with its series and axes.
    const auto redraw = [](QChartView* view, const auto& fill) {
        auto* chart = new QChart;
        chart->setTitle(view->chart()->title());
        fill(chart);
        QChart* previous = view->chart();
        view->setChart(chart);
        delete previous;
    };
    redraw(monthsView, [&](QChart* chart) { fillMonths(chart, months); });
    redraw(lucidShareView, [&](QChart* chart) { fillLucidShare(chart, months); });
    redraw(clarityView, [&](QChart* chart) { fillDistribution(chart, clarity); });
    redraw(durationView, [&](QChart* chart) { fillDistribution(chart, duration); });
    // A name needs the height of a line of text, or the axis elides it.
    const auto redrawTop = [&](QChartView* view, const QList<NameCount>& names) {
        redraw(view, [&](QChart* chart) { fillTop(chart, names); });
        // With a line height of 16 and 10 names this gives 110 + 2 * 16 * 10 = 430 pixels; with
        // few names it stays at 300.
        view->setMinimumHeight(std::max(300, 110 + 2 * fontMetrics().height() * int(names.size())));
    };
    redrawTop(placesView, statistics.topPlaces());
    redrawTop(positionsView, statistics.topPositions());
    redrawTop(signsView, statistics.topSigns());
}

void StatisticsWindow::saveChart(QChartView* view, const QString& suggestedFileName) {
    // A cancelled dialog returns an empty path and nothing is grabbed or written.
    const QString path = chooseFileName(this, suggestedFileName);
    if (path.isEmpty())
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The grab is encoded into memory first, so writeFileWhole gets the whole PNG at once, and a
    // failure to write is handled by guarded.
    view->grab().save(&buffer, "PNG");
    guarded([&] { writeFileWhole(path, png); });
}
