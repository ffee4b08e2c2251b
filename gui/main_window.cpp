#include "gui/main_window.h"

#include "core/change_log.h"
#include "core/datetime.h"
#include "core/dream_store.h"
#include "core/error.h"
#include "core/journal_backup.h"
#include "core/journal_lock.h"
#include "core/settings.h"
#include "core/strings.h"
#include "core/trace.h"
#include "gui/about_dialog.h"
#include "gui/confirm_box.h"
#include "gui/design.h"
#include "gui/dream_pane.h"
#include "gui/dream_table_model.h"
#include "gui/dream_table_view.h"
#include "gui/error_box.h"
#include "gui/export_command.h"
#include "gui/find_bar.h"
#include "gui/first_paint.h"
#include "gui/journal_loader.h"
#include "gui/lists_dialog.h"
#include "gui/object_names.h"
#include "gui/options_dialog.h"
#include "gui/statistics_window.h"
#include "gui/unix_signal_watcher.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QProgressDialog>
#include <QSessionManager>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

namespace Names = ObjectName::MainWindow;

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

template <typename Parent>
QMenu* addMenu(Parent* parent, QLatin1StringView name, const QString& title) {
    QMenu* menu = parent->addMenu(title);
    menu->setObjectName(name);
    return menu;
}

void addSeparator(QMenu* menu, QLatin1StringView name) {
    menu->addSeparator()->setObjectName(name);
}

} // namespace

MainWindow::MainWindow(const Regional& regional) : MainWindow(QDir::currentPath(), regional) {}

MainWindow::MainWindow(const QString& journalFolder, const Regional& regional)
    : journalFolder(journalFolder), remembered(WindowMemory::recall(journalFolder)),
      tableHeightRatio(
          remembered.tableShare.value_or(float(designTableHeight) / float(designHeight))) {
    setObjectName(Names::window);
    // A journal other than the current directory's is named, so that the windows of two
    // journals can be told apart.
    const QDir journalDir(journalFolder);
    if (journalDir.canonicalPath() == QDir::current().canonicalPath())
        setWindowTitle(QStringLiteral("Somnara"));
    else
        setWindowTitle(QStringLiteral("Somnara — %1")
                           .arg(QDir::toNativeSeparators(journalDir.absolutePath())));
    move(designLeft, designTop);
    resize(designWidth, designHeight);
    // The place and size of the last run, at once: only the view waits for the journal.
    if (!remembered.geometry.isEmpty())
        restoreGeometry(remembered.geometry);
    setMinimumHeight(windowMinHeight);
    setFont(designFont(QStringLiteral("MS Sans Serif"), 11, QFont::SansSerif));

    const QString dataFolder = journalDir.filePath(QStringLiteral("DB"));
    // Taken before anything is read, so that a second window touches no file.
    lock = std::make_unique<JournalLock>(dataFolder);
    if (lock->tryLock() != JournalLock::Result::Taken)
        throw Error(lock->errorMessage());
    createMenus();
    createLoadingArea();
    startLoading(dataFolder, regional);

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
    // A load still under way ends before the lock is let go.
    delete loader;
    // What shows the store goes before it: the widgets and the model read it at every event.
    delete splitter;
    delete model;
    store.reset();
}

void MainWindow::startLoading(const QString& dataFolder, const Regional& regional) {
    for (QAction* command : journalCommands)
        command->setEnabled(false);
    loader = new JournalLoader(dataFolder, regional, this);
    connect(loader, &JournalLoader::progressed, loadProgress, &QProgressBar::setValue);
    connect(loader, &JournalLoader::loaded, this, &MainWindow::openLoadedJournal);
    connect(loader, &JournalLoader::failed, this, &MainWindow::stopOnLoadError);
    loader->start();
}

void MainWindow::openLoadedJournal() {
    store = loader->takeStore();
    loader->deleteLater();
    loader = nullptr;
    const QString dataFolder = store->dataFolder();
    try {
        // The Date column shows the time of day without seconds.
        store->regional().longTimeFormat = QStringLiteral("hh:mm");
        // The log refers to data.xml as just loaded, so it is made before any change.
        changeLog = std::make_unique<ChangeLog>(dataFolder);
        offerUnsavedChanges();
        store->addObserver(changeLog.get());
        backup = std::make_unique<JournalBackup>(dataFolder);
    } catch (const Error& error) {
        store.reset();
        stopOnLoadError(error.message());
        return;
    }
    restoreArrangement();
    model = new DreamTableModel(*store, this);
    if (remembered.currentRecord) {
        // A record that is gone, or not in the view, is passed over.
        const int row = store->arrangement().viewIndex(*remembered.currentRecord);
        if (row >= 0)
            model->setCurrentRow(row);
    }
    remembered = WindowMemory();
    createWidgets();
    applyTableShare();
    // The first record's page, once the window is on screen; a settings file with a colour that
    // is not a number is reported, and the window still opens.
    pane->showFirstDream();
    if (!store->unreadableRecords().empty())
        showError(unreadableRecordsReport(store->unreadableRecords()));
    createDialogs();
    for (QAction* command : journalCommands)
        command->setEnabled(true);

    flushTimer = new QTimer(this);
    connect(flushTimer, &QTimer::timeout, this, &MainWindow::flushChanges);
    flushTimer->start(flushInterval);
    afterFirstPaint(dreamTable->viewport(), [] { qCDebug(lcTrace) << "table shown"; });
    emit journalOpened();
}

void MainWindow::stopOnLoadError(const QString& message) {
    // Nothing was written: the run ends as it began, with the files untouched.
    showError(message);
    QCoreApplication::exit(1);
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
    if (!ask(tr("Unsaved changes from %1 were found. Recover them?").arg(when))) {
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
    saving = true;
    const bool saved = guarded([this] {
        // A backup that cannot be made never stops the save; it is reported once a run.
        const QString backupError = backup->backUpBeforeSave();
        if (!backupError.isEmpty())
            showError(backupError);
        saveJournalShowingProgress();
        changeLog->journalSaved();
    });
    saving = false;
    if (!saved)
        return false;
    // Settings that cannot be written are reported, but they keep no window open.
    guarded([this] { store->settings().save(); });
    return true;
}

void MainWindow::saveJournalShowingProgress() {
    // A long save shows how far it has come; the dialog blocks the window, which repaints
    // meanwhile. It cannot be cancelled: the run is ending.
    QProgressDialog progress(tr("Saving the journal…"), QString(), 0, 100, this);
    progress.setObjectName(Names::saveProgress);
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setValue(0);
    store->save([&progress](double share) { progress.setValue(int(share * 100)); });
}

void MainWindow::endRun() {
    if (close())
        QCoreApplication::exit(0);
}

WindowMemory MainWindow::windowMemory() const {
    WindowMemory memory;
    memory.geometry = saveGeometry();
    memory.tableShare = tableHeightRatio;
    memory.sortKey = DreamArrangement::SortKey(sortInForce->data().toInt());
    memory.ascending = ascendingAction->isChecked();
    memory.kindFilter = filterInForce->data().toInt();
    if (const int record = model->currentRecord(); record >= 0)
        memory.currentRecord = record;
    return memory;
}

void MainWindow::restoreArrangement() {
    // The last run's sort, order and filter, with the View menu's check marks, are set before
    // the table is filled, so that the journal is arranged once. A value that no command has is
    // passed over.
    DreamArrangement& arrangement = store->arrangement();
    const auto check = [](QActionGroup* group, int value) -> QAction* {
        for (QAction* action : group->actions())
            if (action->data().toInt() == value) {
                action->setChecked(true);
                return action;
            }
        return nullptr;
    };
    bool changed = false;
    if (remembered.sortKey) {
        if (QAction* command = check(sortActions, int(*remembered.sortKey));
            command && command != sortInForce) {
            sortInForce = command;
            arrangement.setSortKey(*remembered.sortKey);
            changed = true;
        }
    }
    if (remembered.ascending && *remembered.ascending != ascendingAction->isChecked()) {
        ascendingAction->setChecked(*remembered.ascending);
        arrangement.setAscending(*remembered.ascending);
        changed = true;
    }
    if (remembered.kindFilter) {
        if (QAction* command = check(filterActions, *remembered.kindFilter);
            command && command != filterInForce) {
            filterInForce = command;
            arrangement.setKindFilter(*remembered.kindFilter);
            changed = true;
        }
    }
    if (changed)
        arrangement.arrange();
}

void MainWindow::createLoadingArea() {
    auto* loadingArea = new QWidget(this);
    auto* layout = new QVBoxLayout(loadingArea);
    layout->addStretch();
    auto* caption = new QLabel(tr("Loading the journal…"), loadingArea);
    caption->setAlignment(Qt::AlignCenter);
    layout->addWidget(caption);
    loadProgress = new QProgressBar(loadingArea);
    loadProgress->setObjectName(Names::loadProgress);
    loadProgress->setRange(0, 100);
    layout->addWidget(loadProgress);
    layout->addStretch();
    setCentralWidget(loadingArea);
    afterFirstPaint(loadingArea, [] { qCDebug(lcTrace) << "window shown"; });
}

void MainWindow::createWidgets() {
    splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(Names::splitter);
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
    bindWidgetShortcuts();
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
}

void MainWindow::createMenus() {
    // Each caption's '&' marks its access key (Alt+letter in the menu bar, the letter in an
    // open menu); the letters differ within each menu.
    QMenuBar* mainMenu = menuBar();
    mainMenu->setObjectName(Names::menuBar);
    QMenu* fileMenu = addMenu(mainMenu, Names::fileMenu, tr("&File"));
    addCommand(fileMenu, Names::exportAction, tr("&Export..."), [this] {
        exportView();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    addSeparator(fileMenu, Names::beforeExitSeparator);
    QAction* exitAction =
        addCommand(fileMenu, Names::exitAction, tr("E&xit"), [this] { exitNow(); });
    exitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* editMenu = addMenu(mainMenu, Names::editMenu, tr("&Edit"));
    QAction* undoAction =
        addCommand(editMenu, Names::undoAction, tr("&Undo"), [this] { pane->undo(); });
    undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    addCommand(editMenu, Names::listsAction, tr("&Lists..."), [this] { showListsDialog(); });
    addCommand(editMenu, Names::optionsAction, tr("&Options..."), [this] {
        showOptionsDialog();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    addCommand(editMenu, Names::findAction, tr("&Find..."), [this] {
        findBar->open();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    addCommand(editMenu, Names::findNextAction, tr("Find &Next"), [this] {
        findBar->findNext();
    })->setShortcut(QKeySequence(Qt::Key_F3));
    addCommand(editMenu, Names::findPreviousAction, tr("Find &Previous"), [this] {
        findBar->findPrevious();
    })->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));

    QMenu* dreamMenu = addMenu(mainMenu, Names::dreamMenu, tr("&Dream"));
    addCommand(dreamMenu, Names::newDreamAction, tr("&New"), [this] {
        newDream();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    deleteDreamAction =
        addCommand(dreamMenu, Names::deleteDreamAction, tr("&Delete"), [this] { deleteDream(); });
    deleteDreamAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    addCommand(dreamMenu, Names::writeDreamNowAction, tr("&Write a dream now"), [this] {
        writeDreamNow();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));

    createViewMenu(addMenu(mainMenu, Names::viewMenu, tr("&View")));
    createHtmlMenu(addMenu(mainMenu, Names::htmlMenu, tr("&HTML")));

    QAction* aboutAction = mainMenu->addAction(tr("&About"));
    aboutAction->setObjectName(Names::aboutAction);
    connect(aboutAction, &QAction::triggered, this, [this] { showAboutDialog(); });

    journalCommands = findChildren<QAction*>();
    journalCommands.removeOne(exitAction);
    journalCommands.removeOne(aboutAction);
}

void MainWindow::createViewMenu(QMenu* viewMenu) {
    using SortKey = DreamArrangement::SortKey;
    QMenu* sortMenu = addMenu(viewMenu, Names::sortMenu, tr("&Sort by"));
    QAction* sortByDateAction = addCommand(sortMenu, Names::sortByDateAction, tr("&Date"),
                                           [this] { sortBy(SortKey::Date); });
    QAction* sortByDurationAction =
        addCommand(sortMenu, Names::sortByDurationAction, tr("D&uration"),
                   [this] { sortBy(SortKey::Duration); });
    QAction* sortByClarityAction = addCommand(sortMenu, Names::sortByClarityAction, tr("&Clarity"),
                                              [this] { sortBy(SortKey::Clarity); });
    addSeparator(sortMenu, Names::beforeAscendingSeparator);
    ascendingAction = addCommand(sortMenu, Names::ascendingAction, tr("&Ascending"),
                                 [this] { toggleAscending(); });
    QMenu* filterMenu = addMenu(viewMenu, Names::filterMenu, tr("&Filter"));
    QAction* showAllAction = addCommand(filterMenu, Names::showAllAction, tr("&All"),
                                        [this] { filterBy(DreamArrangement::allKinds); });
    QAction* showDreamsAction =
        addCommand(filterMenu, Names::showDreamsAction, tr("&Dream", "the kind of dreams shown"),
                   [this] { filterBy(0); });
    QAction* showLucidAction =
        addCommand(filterMenu, Names::showLucidAction, tr("&Lucid dream"), [this] { filterBy(1); });
    QAction* showOobeAction =
        addCommand(filterMenu, Names::showOobeAction, tr("&OOBE"), [this] { filterBy(2); });
    // Ctrl with the arrows: Alt+Down would open a list editor's drop-down instead.
    addCommand(viewMenu, Names::previousAction, tr("&Previous"), [this] {
        previousDream();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
    addCommand(viewMenu, Names::nextAction, tr("&Next"), [this] {
        nextDream();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
    addCommand(viewMenu, Names::statisticsAction, tr("S&tatistics..."),
               [this] { StatisticsWindow::showFor(*store, this); });

    // What each item stands for, which the window's memory keeps.
    sortByDateAction->setData(int(SortKey::Date));
    sortByDurationAction->setData(int(SortKey::Duration));
    sortByClarityAction->setData(int(SortKey::Clarity));
    showAllAction->setData(DreamArrangement::allKinds);
    showDreamsAction->setData(0);
    showLucidAction->setData(1);
    showOobeAction->setData(2);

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
    QAction* boldAction = addCommand(htmlMenu, Names::boldAction, tr("&Bold"), wrap("<b>", "</b>"));
    boldAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    QAction* italicAction =
        addCommand(htmlMenu, Names::italicAction, tr("&Italic"), wrap("<i>", "</i>"));
    italicAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    QAction* underlineAction =
        addCommand(htmlMenu, Names::underlineAction, tr("&Underlined"), wrap("<u>", "</u>"));
    underlineAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    markupCommands = {boldAction, italicAction, underlineAction};
    addSeparator(htmlMenu, Names::beforeAlignSeparator);
    QMenu* alignMenu = addMenu(htmlMenu, Names::alignMenu, tr("&Align"));
    addCommand(alignMenu, Names::alignLeftAction, tr("&Left"),
               wrap("<div align=\"left\">", "</div>"));
    addCommand(alignMenu, Names::alignCenterAction, tr("&Center"),
               wrap("<div align=\"center\">", "</div>"));
    addCommand(alignMenu, Names::alignRightAction, tr("&Right"),
               wrap("<div align=\"right\">", "</div>"));
    addCommand(htmlMenu, Names::colorAction, tr("&Color..."), [this] { pane->insertColor(); });
    addSeparator(htmlMenu, Names::beforeLucidSeparator);
    addCommand(htmlMenu, Names::lucidAction, tr("&Lucid"), wrap("<lucid>", "</lucid>"));
}

void MainWindow::bindWidgetShortcuts() {
    deleteDreamAction->setShortcutContext(Qt::WidgetShortcut);
    dreamTable->addAction(deleteDreamAction);
    pane->addSourceShortcuts(markupCommands);
}

QAction* MainWindow::addCommand(QMenu* menu, QLatin1StringView name, const QString& caption,
                                const std::function<void()>& handler) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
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
    // Before the journal is loaded there is nothing to save; during a save, the save ends the
    // run.
    if (!store) {
        event->accept();
    } else if (saving) {
        event->ignore();
    } else {
        // Taken before the save, which selects the first row.
        const WindowMemory memory = windowMemory();
        if (saveForClose()) {
            flushTimer->stop();
            memory.keep(journalFolder);
            event->accept();
        } else {
            event->ignore();
        }
    }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    applyTableShare();
}

void MainWindow::applyTableShare() {
    if (!splitter)
        return;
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
    // current row keeps its number, while the lock stays with its record.
    changeView([this] { model->newDream(); });
    if (model->rowCount() == 1) {
        dreamTable->moveFocus(0);
        return;
    }
    // The new record may have taken the current row's place, and the unlocked record may have
    // left it.
    pane->applyLockState();
    pane->showCurrentDream();
}

void MainWindow::writeDreamNow() {
    if (!dreamTable->commitPendingEdit())
        return;
    int row = DreamTableModel::noRow;
    changeView([this, &row] { row = model->newDream(); });
    dreamTable->startEditing(row, Column::Subject);
}

void MainWindow::deleteDream() {
    if (!confirm(loadString(1)) || model->currentRow() == DreamTableModel::noRow)
        return;
    if (!dreamTable->commitPendingEdit())
        return;
    changeView([this] { model->deleteDream(model->currentRow()); });
    const int count = model->rowCount();
    if (count == 0) {
        pane->applyLockState();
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
