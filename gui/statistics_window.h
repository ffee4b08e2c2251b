#pragma once

#include "gui/object_names.h"

#include <QWidget>
#include <functional>

class DreamStore;
class JournalStatistics;
class QCheckBox;
class QChart;
class QChartView;
class QGridLayout;
class QLabel;
class QStackedWidget;

// The journal's figures drawn as charts: dreams per month by kind, the lucid share per month,
// the longest run of days with a dream, the clarity and duration distributions and the most
// frequent places, positions and dream signs. A separate window beside the main one; its
// figures are gathered again each time it is opened and when "current view only" is toggled.
class StatisticsWindow : public QWidget {
    Q_OBJECT
public:
    // Asks for the name of the PNG file to write a chart to; an empty name cancels.
    using FileNameChooser = std::function<QString(QWidget* parent, const QString& suggested)>;

    StatisticsWindow(DreamStore& store, QWidget* parent);

    // Shows the statistics window of parent, made on first use, with fresh figures.
    static void showFor(DreamStore& store, QWidget* parent);

    // The file dialog by default; tests give a name instead.
    void setFileNameChooser(FileNameChooser chooser) { chooseFileName = std::move(chooser); }

    // Gathers the figures again, from the table's view or from every record.
    void refresh();

private:
    JournalStatistics gather();
    void showFigures(const JournalStatistics& statistics);
    // The chart's view and its save button get the given object names; fileName is the name
    // offered when it is saved.
    QChartView* addChart(int row, int column, int columnSpan,
                         const ObjectName::StatisticsWindow::Chart& names, const QString& title,
                         const QString& fileName);
    void saveChart(QChartView* view, const QString& suggestedFileName);

    DreamStore& store;
    FileNameChooser chooseFileName;
    QCheckBox* currentViewOnly = nullptr;
    QStackedWidget* pages = nullptr;
    QLabel* nothingToShow = nullptr;
    QLabel* longestRun = nullptr;
    QLabel* leftOut = nullptr;
    QGridLayout* chartGrid = nullptr;
    QChartView* monthsView = nullptr;
    QChartView* lucidShareView = nullptr;
    QChartView* clarityView = nullptr;
    QChartView* durationView = nullptr;
    QChartView* placesView = nullptr;
    QChartView* positionsView = nullptr;
    QChartView* signsView = nullptr;
};
