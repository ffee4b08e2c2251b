#include "gui/form_main.h"

#include "core/dream_store.h"
#include "core/settings.h"
#include "gui/about_dialog.h"
#include "gui/colors.h"
#include "gui/design.h"
#include "gui/dream_grid.h"
#include "gui/dream_table_model.h"
#include "gui/error_box.h"
#include "gui/lists_dialog.h"
#include "gui/options_dialog.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabBar>
#include <QTextBrowser>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Share of each column in the table's width; the Lock column takes what the others leave.
constexpr float dateTimeColumnRatio = 1.75f;
constexpr float clockColumnRatio = 0.75f;
constexpr float subjectColumnRatio = 1.75f;
constexpr float typeColumnRatio = 0.75f;
constexpr float placeColumnRatio = 1.25f;
constexpr float positionColumnRatio = 1.25f;
constexpr float clarityColumnRatio = 0.5f;
constexpr float durationColumnRatio = 0.5f;
constexpr float lockColumnRatio = 0.5f;
static_assert(dateTimeColumnRatio + clockColumnRatio + subjectColumnRatio + typeColumnRatio +
                      placeColumnRatio + positionColumnRatio + clarityColumnRatio +
                      durationColumnRatio + lockColumnRatio ==
                  tableColumnCount,
              "the column ratios must share out the whole width");

// The window as designed: its size, and the table's height in it, which gives the table's
// share of the height until the user moves the splitter.
constexpr int DESIGN_LEFT = 205;
constexpr int DESIGN_TOP = 112;
constexpr int DESIGN_WIDTH = 569;
constexpr int DESIGN_HEIGHT = 385;
constexpr int DESIGN_TABLE_HEIGHT = 135;
constexpr int MIN_HEIGHT = 200;
constexpr int TABLE_MIN_HEIGHT = 80;
constexpr int ROW_HEIGHT = 16;
constexpr int SPLITTER_WIDTH = 8;

// Colours of the design, as window-system values 0x00BBGGRR.
constexpr std::int32_t TABLE_COLOR = 15855060;            // 212, 237, 241
constexpr std::int32_t TEXT_MEMO_COLOR = 15524308;        // 212, 225, 236
constexpr std::int32_t CELL_EDITOR_COLOR = 16773076;      // 212, 239, 255
constexpr std::int32_t LIST_EDITOR_FONT_COLOR = 13211926; // 22, 153, 201

void SetColor(QWidget* widget, QPalette::ColorRole role, std::int32_t value) {
    QPalette palette = widget->palette();
    palette.setColor(role, ColorFromValue(value));
    widget->setPalette(palette);
}

} // namespace

TForm1::TForm1() {
    Q_INIT_RESOURCE(resources); // the pictures live in the static library
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Somnara"));
    move(DESIGN_LEFT, DESIGN_TOP);
    resize(DESIGN_WIDTH, DESIGN_HEIGHT);
    setMinimumHeight(MIN_HEIGHT);
    setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11, QFont::SansSerif));
    CreateControls();
    CreateMenu();
    FormCreate();
    CreateDialogs();
}

void TForm1::CreateDialogs() {
    // After the window's own creation, in this order; they live as long as the window.
    Form2 = new ListsDialog(
        *dreams, [this] { Table->viewport()->update(); }, this);
    OptionsForm = new OptionsDialog(
        dreams->settings(), [this] { ShowCurrentDream(); }, this);
    AboutBox = new AboutDialog(this);
}

TForm1::~TForm1() {
    // As the window goes, its children still send signals and events (a hidden table lays
    // itself out again); none may reach a window whose store is gone.
    for (QObject* child : findChildren<QObject*>()) {
        child->disconnect(this);
        child->removeEventFilter(this);
    }
    FormDestroy();
}

void TForm1::CreateControls() {
    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(SPLITTER_WIDTH);
    Splitter1->setChildrenCollapsible(false);
    setCentralWidget(Splitter1);
    connect(Splitter1, &QSplitter::splitterMoved, this, &TForm1::Splitter1Moved);

    Table = new DreamGrid(Splitter1);
    Table->setObjectName(QStringLiteral("Table"));
    Table->setMinimumHeight(TABLE_MIN_HEIGHT);
    SetColor(Table, QPalette::Base, TABLE_COLOR);
    Table->SetCellPainter([this](QPainter& painter, int column, int row, const QRect& rect) {
        TableDrawCell(painter, column, row, rect);
    });
    Table->SetCellSelector([this](int column, int row) {
        // Only a pending edit that does not convert refuses the move; it leaves the cell's
        // editor open, and in use. Any later error (a page that cannot be written) is reported,
        // and the focus follows the current row all the same.
        if (row != 0 && !Guarded([this] { CommitPendingEdit(); })) {
            FocusOpenEditor();
            return false;
        }
        Guarded([&] { TableSelectCell(column, row); });
        return true;
    });
    connect(Table, &QAbstractItemView::clicked, this, &TForm1::TableClick);
    // The columns always share out the client width exactly, so there is nothing to scroll to.
    Table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Every row has the same height (a cell and its grid line), so a repaint costs only the
    // rows on screen, however long the journal.
    Table->verticalHeader()->hide();
    Table->verticalHeader()->setMinimumSectionSize(0);
    Table->verticalHeader()->setDefaultSectionSize(ROW_HEIGHT + 1);
    Table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Table->horizontalHeader()->setFixedHeight(ROW_HEIGHT + 1);
    // LayoutColumns decides every width, down to nothing in a very narrow window.
    Table->horizontalHeader()->setMinimumSectionSize(0);
    Table->viewport()->installEventFilter(this);
    Table->horizontalHeader()->setMouseTracking(true);
    Table->horizontalHeader()->viewport()->setMouseTracking(true);
    Table->horizontalHeader()->viewport()->installEventFilter(this);

    // The in-place editors float over the table's cells; they show only while a cell is edited.
    ComboBox1 = new QComboBox(Table->viewport());
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->hide();
    ComboBox1->resize(68, 21);
    ComboBox1->setFrame(false);
    SetColor(ComboBox1, QPalette::Base, CELL_EDITOR_COLOR);
    SetColor(ComboBox1, QPalette::Button, CELL_EDITOR_COLOR);
    SetColor(ComboBox1, QPalette::Text, LIST_EDITOR_FONT_COLOR);
    SetColor(ComboBox1, QPalette::ButtonText, LIST_EDITOR_FONT_COLOR);
    QFont bold = font();
    bold.setBold(true);
    ComboBox1->setFont(bold);

    MaskEdit1 = new QLineEdit(Table->viewport());
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    MaskEdit1->hide();
    MaskEdit1->resize(63, 21);
    // Day and month of one or two digits, a two-digit year, hours and minutes; "*" marks an
    // empty place. The mask's 14 places are also its greatest length.
    MaskEdit1->setInputMask(QStringLiteral("90.90.00 99:99;*"));
    SetColor(MaskEdit1, QPalette::Base, CELL_EDITOR_COLOR);

    // The text pane: the page area above the tabs "View" and "Edit".
    auto* pane = new QWidget(Splitter1);
    auto* paneLayout = new QVBoxLayout(pane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->setSpacing(0);
    auto* pages = new QWidget(pane);
    auto* pagesLayout = new QGridLayout(pages);
    pagesLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->addWidget(pages, 1);

    DreamBrowser = new QTextBrowser(pages);
    DreamBrowser->setObjectName(QStringLiteral("DreamBrowser"));
    // The page is the user's own HTML: it is shown, never followed anywhere.
    DreamBrowser->setOpenLinks(false);
    DreamBrowser->setOpenExternalLinks(false);
    connect(DreamBrowser, &QTextBrowser::anchorClicked, this, &TForm1::OpenLink);
    pagesLayout->addWidget(DreamBrowser, 0, 0);

    TextMemo = new QPlainTextEdit(pages);
    TextMemo->setObjectName(QStringLiteral("TextMemo"));
    TextMemo->setFont(DesignFont(QStringLiteral("Courier New"), 13, QFont::TypeWriter));
    SetColor(TextMemo, QPalette::Base, TEXT_MEMO_COLOR);
    TextMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TextMemo->setPlainText(QStringLiteral("Contents of the dream is shown here"));
    pagesLayout->addWidget(TextMemo, 0, 0);
    // Both fill the same place; until a text is shown, the editor is the one seen.
    TextMemo->raise();

    TabControl1 = new QTabBar(pane);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    TabControl1->setShape(QTabBar::RoundedSouth);
    TabControl1->setExpanding(false);
    TabControl1->addTab(QStringLiteral("View"));
    TabControl1->addTab(QStringLiteral("Edit"));
    TabControl1->setCurrentIndex(0);
    paneLayout->addWidget(TabControl1);
    // Only the user's picks reach the handler: the window sets the tab with signals blocked.
    connect(TabControl1, &QTabBar::currentChanged, this,
            [this] { Guarded([this] { TabControl1Change(); }); });
    connect(TextMemo, &QPlainTextEdit::textChanged, this,
            [this] { Guarded([this] { TextMemoChange(); }); });

    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    ConnectCellEditors();
}

void TForm1::CreateMenu() {
    QMenuBar* MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    const auto menu = [](auto* parent, const char* name, const QString& title) {
        QMenu* created = parent->addMenu(title);
        created->setObjectName(QString::fromLatin1(name));
        return created;
    };
    const auto item = [](QMenu* parent, const char* name, const QString& caption) {
        QAction* created = parent->addAction(caption);
        created->setObjectName(QString::fromLatin1(name));
        return created;
    };
    const auto separator = [](QMenu* parent, const char* name) {
        parent->addSeparator()->setObjectName(QString::fromLatin1(name));
    };
    const auto radioGroup = [this](std::initializer_list<QAction*> actions) {
        auto* group = new QActionGroup(this);
        for (QAction* action : actions) {
            action->setCheckable(true);
            group->addAction(action);
        }
    };

    QMenu* File1 = menu(MainMenu1, "File1", QStringLiteral("File"));
    Exit1 = item(File1, "Exit1", QStringLiteral("Exit"));

    QMenu* Edit1 = menu(MainMenu1, "Edit1", QStringLiteral("Edit"));
    Undo1 = item(Edit1, "Undo1", QStringLiteral("Undo"));
    Undo1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    Places1 = item(Edit1, "Places1", QStringLiteral("Lists..."));
    Options1 = item(Edit1, "Options1", QStringLiteral("Options..."));

    QMenu* dream1 = menu(MainMenu1, "dream1", QStringLiteral("Dream"));
    new1 = item(dream1, "new1", QStringLiteral("New"));
    Delete1 = item(dream1, "Delete1", QStringLiteral("Delete"));

    QMenu* View1 = menu(MainMenu1, "View1", QStringLiteral("View"));
    QMenu* Sortby1 = menu(View1, "Sortby1", QStringLiteral("Sort by"));
    Date1 = item(Sortby1, "Date1", QStringLiteral("Date"));
    Duration1 = item(Sortby1, "Duration1", QStringLiteral("Duration"));
    Clarity1 = item(Sortby1, "Clarity1", QStringLiteral("Clarity"));
    separator(Sortby1, "N1");
    Ascending1 = item(Sortby1, "Ascending1", QStringLiteral("Ascending"));
    QMenu* Filter1 = menu(View1, "Filter1", QStringLiteral("Filter"));
    All1 = item(Filter1, "All1", QStringLiteral("All"));
    dream2 = item(Filter1, "dream2", QStringLiteral("Dream"));
    Luciddream1 = item(Filter1, "Luciddream1", QStringLiteral("Lucid dream"));
    OOBE1 = item(Filter1, "OOBE1", QStringLiteral("OOBE"));
    Previous1 = item(View1, "Previous1", QStringLiteral("Previous"));
    Next1 = item(View1, "Next1", QStringLiteral("Next"));
    // The initial checks match the store's initial arrangement: by date, ascending, all kinds.
    radioGroup({Date1, Duration1, Clarity1});
    Date1->setChecked(true);
    Ascending1->setCheckable(true);
    Ascending1->setChecked(true);
    radioGroup({All1, dream2, Luciddream1, OOBE1});
    All1->setChecked(true);

    QMenu* HTML1 = menu(MainMenu1, "HTML1", QStringLiteral("HTML"));
    Bold1 = item(HTML1, "Bold1", QStringLiteral("Bold"));
    Italic1 = item(HTML1, "Italic1", QStringLiteral("Italic"));
    Underlined1 = item(HTML1, "Underlined1", QStringLiteral("Underlined"));
    separator(HTML1, "N2");
    QMenu* Align1 = menu(HTML1, "Align1", QStringLiteral("Align"));
    Left1 = item(Align1, "Left1", QStringLiteral("Left"));
    Center1 = item(Align1, "Center1", QStringLiteral("Center"));
    Right1 = item(Align1, "Right1", QStringLiteral("Right"));
    Color1 = item(HTML1, "Color1", QStringLiteral("Color..."));
    separator(HTML1, "N3");
    Lucid1 = item(HTML1, "Lucid1", QStringLiteral("Lucid"));

    About1 = MainMenu1->addAction(QStringLiteral("About"));
    About1->setObjectName(QStringLiteral("About1"));

    connect(Exit1, &QAction::triggered, this, &TForm1::Exit1Click);
    ConnectCommands();
}

void TForm1::FormCreate() {
    dreams = std::make_unique<DreamStore>(QDir::currentPath() + QStringLiteral("/DB"));
    // The Date column shows the time of day without seconds.
    lockedBitmap = QPixmap(QStringLiteral(":/locked.xpm"));
    unlockedBitmap = QPixmap(QStringLiteral(":/unlocked.xpm"));
    dreams->regional().longTimeFormat = QStringLiteral("hh:mm");
    TextMemo->setReadOnly(true);
    tableHeightRatio = float(DESIGN_TABLE_HEIGHT) / float(DESIGN_HEIGHT);
    if (dreams->count() > 0) {
        currentRow = 1;
        // A settings file with a colour that is not a number is reported; the window still opens.
        Guarded([this] { ShowCurrentDream(); });
    }
    model = new DreamTableModel(*dreams, this);
    Table->setModel(model);
    SetupTable();
}

void TForm1::FormDestroy() {
    // The only place where the journal is written. The settings are written here too, rather
    // than only as the store goes, so that a failure reaches the user.
    Guarded([this] { dreams->save(); });
    Guarded([this] { dreams->settings().save(); });
    // The model reads the store at every repaint, so it goes before the store does.
    delete model;
    model = nullptr;
    dreams.reset();
}

void TForm1::closeEvent(QCloseEvent* event) {
    FormClose(event);
}

void TForm1::FormClose(QCloseEvent* event) {
    // Selecting another cell commits a pending edit before the store is saved. An edit that
    // does not convert is reported, and the window stays open so that it can be mended; any
    // other error of the selection (a page that cannot be written) is reported and closes it.
    if (!Guarded([this] { CommitPendingEdit(); })) {
        event->ignore();
        FocusOpenEditor();
        return;
    }
    const int focusColumn = Table->FocusColumn();
    const int column = focusColumn > 0 ? focusColumn - 1 : 1;
    const int row = dreams->count() > 0 ? 1 : 0;
    Guarded([&] { TableSelectCell(column, row); });
    event->accept();
}

void TForm1::OpenLink(const QUrl& url) {
    // A link of the page opens in the desktop's own programs, never in the pane; only web
    // and mail addresses, so that a link cannot start a local program.
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https" || scheme == u"mailto")
        QDesktopServices::openUrl(url);
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TForm1::FormResize() {
    LayoutColumns();
    PlaceCellEditors();
    const int tableHeight = std::max(TABLE_MIN_HEIGHT, int(height() * double(tableHeightRatio)));
    Splitter1->setSizes(
        {tableHeight, Splitter1->height() - Splitter1->handleWidth() - tableHeight});
}

void TForm1::Splitter1Moved() {
    tableHeightRatio = float(Table->height()) / float(height());
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == MaskEdit1 || watched == ComboBox1))
        return CellEditorKeyPress(watched, static_cast<QKeyEvent*>(event));
    const bool header = watched == Table->horizontalHeader()->viewport();
    if (watched == Table->viewport() || header) {
        switch (event->type()) {
        case QEvent::Resize:
            // The client width also changes when the vertical scroll bar comes or goes, which
            // no resize of the window reports; the columns follow it so that the Lock column
            // stays whole.
            if (!header) {
                LayoutColumns();
                PlaceCellEditors();
            }
            break;
        case QEvent::MouseMove:
            TableMouseMove(static_cast<QWidget*>(watched)->mapTo(
                Table, static_cast<QMouseEvent*>(event)->position().toPoint()));
            break;
        case QEvent::ToolTip:
            // The tooltip is the text that TableMouseMove set, not an item's own.
            if (Table->toolTip().isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), Table->toolTip(),
                                   Table);
            return true;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::LayoutColumns() {
    static constexpr float ratios[int(Column::Lock)] = {
        dateTimeColumnRatio, clockColumnRatio,    subjectColumnRatio, typeColumnRatio,
        placeColumnRatio,    positionColumnRatio, clarityColumnRatio, durationColumnRatio};
    const int clientWidth = Table->viewport()->width();
    const float unit = float(clientWidth / tableColumnCount - 1);
    QHeaderView* header = Table->horizontalHeader();
    // A section holds its cell and the cell's grid line, so the sections fill the client width.
    int used = 1;
    for (int column = 0; column < int(Column::Lock); ++column) {
        const int width = std::max(0, int(unit * ratios[column]));
        header->resizeSection(column, width + 1);
        used += width + 1;
    }
    header->resizeSection(int(Column::Lock), std::max(0, clientWidth - used) + 1);
}

int TForm1::ColumnWidth(int column) const {
    return Table->horizontalHeader()->sectionSize(column) - 1;
}

void TForm1::SetupTable() {
    model->Reset();
    Table->SetCellEditing(false);
    if (currentRow != NO_ROW)
        Table->PlaceFocus(0, currentRow);
}

void TForm1::Exit1Click() {
    // Ends the run at once, without the close handler; the window is still destroyed, and
    // saves the store, when the program entry returns.
    QCoreApplication::exit(0);
}
