#include "gui/main_window.h"

#include "core/change_log.h"
#include "core/datetime.h"
#include "core/dream_store.h"
#include "core/error.h"
#include "core/journal_backup.h"
#include "core/journal_lock.h"
#include "core/settings.h"
#include "core/strings.h"
#include "gui/about_dialog.h"
#include "gui/confirm_box.h"
#include "gui/design.h"
#include "gui/dream_pane.h"
#include "gui/dream_table_model.h"
#include "gui/dream_table_view.h"
#include "gui/error_box.h"
#include "gui/export_command.h"
#include "gui/find_bar.h"
#include "gui/lists_dialog.h"
#include "gui/options_dialog.h"
#include "gui/statistics_window.h"
#include "gui/unix_signal_watcher.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMenuBar>
#include <QSessionManager>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The window as designed: its place and size, and the table's height in it, which gives the
// table's share of the height until the user moves the splitter.
constexpr int designLeft = 205;
constexpr int designTop = 112;
constexpr int designWidth = 569;
constexpr int designHeight = 385;
constexpr int designTableHeight = 135;
constexpr int windowMinHeight = 200;
constexpr int splitterWidth = 8;
// How often the logged changes are made durable: a crash loses at most this much typing.
constexpr int flushInterval = 2000; // ms

template <typename Parent> QMenu* addMenu(Parent* parent, const char* name, const QString& title) {
    QMenu* menu = parent->addMenu(title);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

void addSeparator(QMenu* menu, const char* name) {
    menu->addSeparator()->setObjectName(QString::fromLatin1(name));
}

} // namespace

MainWindow::MainWindow(const Regional& regional)
    : tableHeightRatio(float(designTableHeight) / float(designHeight)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Somnara"));
    move(designLeft, designTop);
    resize(designWidth, designHeight);
    setMinimumHeight(windowMinHeight);
    setFont(designFont(QStringLiteral("MS Sans Serif"), 11, QFont::SansSerif));

    openJournal(QDir::currentPath() + QStringLiteral("/DB"), regional);
    model = new DreamTableModel(*store, this);
    createWidgets();
    createMenus();
    // The first record's page; a settings file with a colour that is not a number is reported,
    // and the window still opens.
    guarded([this] { pane->showCurrentDream(); });
    createDialogs();

    flushTimer = new QTimer(this);
    connect(flushTimer, &QTimer::timeout, this, &MainWindow::flushChanges);
    flushTimer->start(flushInterval);
    // A logout, a service stop, Ctrl+C or the end of the desktop session ends the run as the
    // close box does.
    auto* signalWatcher = new UnixSignalWatcher(this);
    connect(signalWatcher, &UnixSignalWatcher::terminationRequested, this, &MainWindow::endRun);
    connect(
        qGuiApp, &QGuiApplication::commitDataRequest, this,
        [this](QSessionManager& manager) {
            if (!close())
                manager.cancel();
        },
        Qt::DirectConnection);
}

MainWindow::~MainWindow() {
    // What shows the store goes before it: the widgets and the model read it at every event.
    delete splitter;
    delete model;
    store.reset();
}

void MainWindow::openJournal(const QString& dataFolder, const Regional& regional) {
    // Taken before anything is read, so that a second window touches no file.
    lock = std::make_unique<JournalLock>(dataFolder);
    if (lock->tryLock() != JournalLock::Result::Taken)
        throw Error(lock->errorMessage());
    store = std::make_unique<DreamStore>(dataFolder, regional);
    // The Date column shows the time of day without seconds.
    store->regional().longTimeFormat = QStringLiteral("hh:mm");
    // The log refers to data.xml as just loaded, so it is made before any change.
    changeLog = std::make_unique<ChangeLog>(dataFolder);
    offerUnsavedChanges();
    store->setChangeLog(changeLog.get());
    backup = std::make_unique<JournalBackup>(dataFolder);
}

void MainWindow::offerUnsavedChanges() {
    const std::optional<ChangeLog::Unsaved> unsaved = changeLog->unsaved();
    if (!unsaved)
        return;
    // Changes already saved into data.xml are not offered again; declined or unusable ones are
    // kept aside under a dated name, never deleted.
    const auto keepAside = [this] { guarded([this] { changeLog->setAside(); }); };
    if (unsaved->journalReplaced) {
        keepAside();
        return;
    }
    const QDateTime last = unsaved->lastChange.toLocalTime();
    const QString when =
        formatDateTime(encodeDateTime(last.date(), last.time()), store->regional());
    if (!ask(QStringLiteral("Unsaved changes from %1 were found. Recover them?").arg(when))) {
        keepAside();
        return;
    }
    try {
        changeLog->recover(store->root());
    } catch (const Error& error) {
        showError(error.message());
        keepAside();
        return;
    }
    // The next save writes them into data.xml.
    store->arrangement().arrange();
}

void MainWindow::flushChanges() {
    if (!changeLog->hasUnflushedChanges())
        return;
    try {
        changeLog->flush();
        flushFailureShown = false;
    } catch (const Error& error) {
        // The changes stay pending and the next tick tries again.
        if (flushFailureShown)
            return;
        flushFailureShown = true;
        showError(error.message());
    }
}

bool MainWindow::saveForClose() {
    // Selecting another cell commits a pending edit before the store is saved. An edit that
    // does not convert is reported, and the window stays open so that it can be mended; any
    // other error of the selection (a page that cannot be written) is reported and closes it.
    if (!dreamTable->selectBeforeClose())
        return false;
    const bool saved = guarded([this] {
        // A backup that cannot be made never stops the save; it is reported once a run.
        const QString backupError = backup->backUpBeforeSave();
        if (!backupError.isEmpty())
            showError(backupError);
        store->save();
        changeLog->journalSaved();
    });
    if (!saved)
        return false;
    // Settings that cannot be written are reported, but they keep no window open.
    guarded([this] { store->settings().save(); });
    return true;
}

void MainWindow::endRun() {
    if (close())
        QCoreApplication::exit(0);
}

void MainWindow::createWidgets() {
    splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->setHandleWidth(splitterWidth);
    splitter->setChildrenCollapsible(false);
    setCentralWidget(splitter);
    connect(splitter, &QSplitter::splitterMoved, this, &MainWindow::keepTableShare);

    tableArea = new QWidget(splitter);
    auto* tableLayout = new QVBoxLayout(tableArea);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout->setSpacing(0);
    dreamTable = new DreamTableView(model, tableArea);
    tableLayout->addWidget(dreamTable, 1);
    pane = new DreamPane(*store, *model, splitter);
    findBar = new FindBar(*store, *model, *dreamTable, *pane, tableArea);
    tableLayout->addWidget(findBar);
    connect(dreamTable, &DreamTableView::cellSelected, pane, &DreamPane::showSelectedRow);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
}

void MainWindow::createMenus() {
    QMenuBar* mainMenu = menuBar();
    mainMenu->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* fileMenu = addMenu(mainMenu, "File1", QStringLiteral("File"));
    addCommand(fileMenu, "Export1", QStringLiteral("Export..."), [this] {
        exportView();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    addSeparator(fileMenu, "N4");
    addCommand(fileMenu, "Exit1", QStringLiteral("Exit"), [this] { exitNow(); });

    QMenu* editMenu = addMenu(mainMenu, "Edit1", QStringLiteral("Edit"));
    QAction* undoAction =
        addCommand(editMenu, "Undo1", QStringLiteral("Undo"), [this] { pane->undo(); });
    undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    addCommand(editMenu, "Places1", QStringLiteral("Lists..."), [this] { showListsDialog(); });
    addCommand(editMenu, "Options1", QStringLiteral("Options..."), [this] { showOptionsDialog(); });
    addCommand(editMenu, "Find1", QStringLiteral("Find..."), [this] {
        findBar->open();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    addCommand(editMenu, "FindNext1", QStringLiteral("Find Next"), [this] {
        findBar->findNext();
    })->setShortcut(QKeySequence(Qt::Key_F3));
    addCommand(editMenu, "FindPrevious1", QStringLiteral("Find Previous"), [this] {
        findBar->findPrevious();
    })->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));

    QMenu* dreamMenu = addMenu(mainMenu, "dream1", QStringLiteral("Dream"));
    addCommand(dreamMenu, "new1", QStringLiteral("New"), [this] { newDream(); });
    addCommand(dreamMenu, "Delete1", QStringLiteral("Delete"), [this] { deleteDream(); });

    createViewMenu(addMenu(mainMenu, "View1", QStringLiteral("View")));
    createHtmlMenu(addMenu(mainMenu, "HTML1", QStringLiteral("HTML")));

    QAction* aboutAction = mainMenu->addAction(QStringLiteral("About"));
    aboutAction->setObjectName(QStringLiteral("About1"));
    connect(aboutAction, &QAction::triggered, this, [this] { showAboutDialog(); });
}

void MainWindow::createViewMenu(QMenu* viewMenu) {
    using SortKey = DreamArrangement::SortKey;
    QMenu* sortMenu = addMenu(viewMenu, "Sortby1", QStringLiteral("Sort by"));
    QAction* sortByDateAction =
        addCommand(sortMenu, "Date1", QStringLiteral("Date"), [this] { sortBy(SortKey::Date); });
    QAction* sortByDurationAction = addCommand(sortMenu, "Duration1", QStringLiteral("Duration"),
                                               [this] { sortBy(SortKey::Duration); });
    QAction* sortByClarityAction = addCommand(sortMenu, "Clarity1", QStringLiteral("Clarity"),
                                              [this] { sortBy(SortKey::Clarity); });
    addSeparator(sortMenu, "N1");
    ascendingAction = addCommand(sortMenu, "Ascending1", QStringLiteral("Ascending"),
                                 [this] { toggleAscending(); });
    QMenu* filterMenu = addMenu(viewMenu, "Filter1", QStringLiteral("Filter"));
    QAction* showAllAction = addCommand(filterMenu, "All1", QStringLiteral("All"),
                                        [this] { filterBy(DreamArrangement::allKinds); });
    QAction* showDreamsAction =
        addCommand(filterMenu, "dream2", QStringLiteral("Dream"), [this] { filterBy(0); });
    QAction* showLucidAction = addCommand(filterMenu, "Luciddream1", QStringLiteral("Lucid dream"),
                                          [this] { filterBy(1); });
    QAction* showOobeAction =
        addCommand(filterMenu, "OOBE1", QStringLiteral("OOBE"), [this] { filterBy(2); });
    addCommand(viewMenu, "Previous1", QStringLiteral("Previous"), [this] { previousDream(); });
    addCommand(viewMenu, "Next1", QStringLiteral("Next"), [this] { nextDream(); });
    addCommand(viewMenu, "Statistics1", QStringLiteral("Statistics..."),
               [this] { StatisticsWindow::showFor(*store, this); });

    // The initial checks match the store's initial arrangement: by date, ascending, all kinds.
    sortActions = radioGroup({sortByDateAction, sortByDurationAction, sortByClarityAction});
    sortByDateAction->setChecked(true);
    sortInForce = sortByDateAction;
    ascendingAction->setCheckable(true);
    ascendingAction->setChecked(true);
    filterActions = radioGroup({showAllAction, showDreamsAction, showLucidAction, showOobeAction});
    showAllAction->setChecked(true);
    filterInForce = showAllAction;
}

void MainWindow::createHtmlMenu(QMenu* htmlMenu) {
    const auto wrap = [this](const char* opening, const char* closing) {
        return [this, opening, closing] {
            pane->wrapSelection(QString::fromLatin1(opening), QString::fromLatin1(closing));
        };
    };
    addCommand(htmlMenu, "Bold1", QStringLiteral("Bold"), wrap("<b>", "</b>"));
    addCommand(htmlMenu, "Italic1", QStringLiteral("Italic"), wrap("<i>", "</i>"));
    addCommand(htmlMenu, "Underlined1", QStringLiteral("Underlined"), wrap("<u>", "</u>"));
    addSeparator(htmlMenu, "N2");
    QMenu* alignMenu = addMenu(htmlMenu, "Align1", QStringLiteral("Align"));
    addCommand(alignMenu, "Left1", QStringLiteral("Left"), wrap("<div align=\"left\">", "</div>"));
    addCommand(alignMenu, "Center1", QStringLiteral("Center"),
               wrap("<div align=\"center\">", "</div>"));
    addCommand(alignMenu, "Right1", QStringLiteral("Right"),
               wrap("<div align=\"right\">", "</div>"));
    addCommand(htmlMenu, "Color1", QStringLiteral("Color..."), [this] { pane->insertColor(); });
    addSeparator(htmlMenu, "N3");
    addCommand(htmlMenu, "Lucid1", QStringLiteral("Lucid"), wrap("<lucid>", "</lucid>"));
}

QAction* MainWindow::addCommand(QMenu* menu, const char* name, const QString& caption,
                                const std::function<void()>& handler) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    // The handler may fail: the error is shown at Qt's boundary.
    connect(action, &QAction::triggered, this, [handler] { guarded(handler); });
    return action;
}

QActionGroup* MainWindow::radioGroup(std::initializer_list<QAction*> actions) {
    auto* group = new QActionGroup(this);
    for (QAction* action : actions) {
        action->setCheckable(true);
        group->addAction(action);
    }
    return group;
}

void MainWindow::createDialogs() {
    // After the window, in this order; they live as long as the window.
    listsDialog = new ListsDialog(
        *store, [this] { model->refresh(); }, this);
    optionsDialog = new OptionsDialog(
        store->settings(), [this] { pane->showCurrentDream(); }, this);
    aboutDialog = new AboutDialog(this);
    exportCommand = std::make_unique<ExportCommand>(*store, this);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (saveForClose()) {
        flushTimer->stop();
        event->accept();
    } else {
        event->ignore();
    }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    const int tableHeight =
        std::max(dreamTable->minimumHeight(), int(height() * double(tableHeightRatio)));
    splitter->setSizes({tableHeight, splitter->height() - splitter->handleWidth() - tableHeight});
}

void MainWindow::keepTableShare() {
    tableHeightRatio = float(tableArea->height()) / float(height());
}

bool MainWindow::commitBeforeArranging(const std::function<void()>& restoreCheck) {
    // The menu moves an item's check mark before its handler runs. When the pending edit does
    // not convert, the command stops there and the mark goes back to the arrangement in force.
    if (dreamTable->commitPendingEdit())
        return true;
    restoreCheck();
    return false;
}

void MainWindow::changeView(const std::function<void()>& change) {
    // A record that cannot be read makes arranging fail and leaves the view in another order
    // (or unfiltered): the model follows it with the lock closed, and the pane follows the
    // model, so that no typing goes into a record other than the one shown; then the error is
    // reported.
    try {
        change();
    } catch (const Error&) {
        pane->applyLockState();
        try {
            pane->showCurrentDream();
        } catch (const Error&) {
            // the first error is the one to report
        }
        throw;
    }
}

void MainWindow::closeLock() {
    // The second half of closing the lock, once the view is arranged anew (the model has
    // already closed the lock): the pane in its locked state, no cell editor, the current
    // record shown.
    pane->applyLockState();
    dreamTable->closeEditors();
    pane->showCurrentDream();
}

void MainWindow::sortBy(DreamArrangement::SortKey key) {
    if (!commitBeforeArranging([this] { sortInForce->setChecked(true); }))
        return;
    sortInForce = sortActions->checkedAction();
    changeView([this, key] { model->sortBy(key); });
    closeLock();
}

void MainWindow::toggleAscending() {
    if (!commitBeforeArranging(
            [this] { ascendingAction->setChecked(!ascendingAction->isChecked()); }))
        return;
    changeView([this] { model->setAscending(ascendingAction->isChecked()); });
    closeLock();
}

void MainWindow::filterBy(int kind) {
    if (!commitBeforeArranging([this] { filterInForce->setChecked(true); }))
        return;
    filterInForce = filterActions->checkedAction();
    changeView([this, kind] { model->filterBy(kind); });
    const int count = model->rowCount();
    // Column Date: the selection must not be taken for a click on a Lock cell.
    if (count > 0 && model->currentRow() >= count)
        dreamTable->moveFocus(count - 1);
    if (count > 0 && model->currentRow() == DreamTableModel::noRow)
        dreamTable->moveFocus(0);
    if (count == 0)
        pane->showPage(QString());
    closeLock();
}

void MainWindow::newDream() {
    if (!dreamTable->commitPendingEdit())
        return;
    // The new record is of the filtered kind, so it always shows; it is not selected, and the
    // current and unlocked rows keep their numbers.
    changeView([this] { model->newDream(); });
    if (model->rowCount() == 1)
        dreamTable->moveFocus(0);
    else
        pane->showCurrentDream(); // the new record may have taken the current row's place
}

void MainWindow::deleteDream() {
    if (!confirm(loadString(1)) || model->currentRow() == DreamTableModel::noRow)
        return;
    if (!dreamTable->commitPendingEdit())
        return;
    changeView([this] { model->deleteDream(model->currentRow()); });
    const int count = model->rowCount();
    if (count == 0) {
        pane->showPage(QString());
        return;
    }
    // The last row becomes current; the table scrolls its focus cell into sight, which puts the
    // last row at the bottom.
    dreamTable->moveFocus(count - 1);
}

void MainWindow::previousDream() {
    const int row = model->currentRow();
    if (row == DreamTableModel::noRow || row == 0)
        return;
    // The table keeps its focus cell in sight: from the top row it scrolls up by one row.
    dreamTable->moveFocus(row - 1);
}

void MainWindow::nextDream() {
    const int row = model->currentRow();
    if (row == DreamTableModel::noRow || row == model->rowCount() - 1)
        return;
    // From the bottom row the table scrolls down by one row.
    dreamTable->moveFocus(row + 1);
}

void MainWindow::showListsDialog() {
    listsDialog->exec();
}

void MainWindow::showOptionsDialog() {
    optionsDialog->exec();
}

void MainWindow::showAboutDialog() {
    aboutDialog->exec();
}

void MainWindow::exportView() {
    // What was typed into a cell goes into the export too.
    if (!dreamTable->commitPendingEdit())
        return;
    exportCommand->run();
}

void MainWindow::exitNow() {
    endRun();
}
