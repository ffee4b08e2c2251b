#include "gui/dream_pane.h"

#include "core/cp1251.h"
#include "core/dream_store.h"
#include "core/page.h"
#include "core/text_folding.h"
#include "core/view_page.h"
#include "gui/color_dialog.h"
#include "gui/colors.h"
#include "gui/design.h"
#include "gui/dream_table_model.h"
#include "gui/error_box.h"
#include "gui/first_paint.h"
#include "gui/object_names.h"
#include "gui/page_view.h"

#include <QAction>
#include <QDesktopServices>
#include <QFile>
#include <QGridLayout>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr std::int32_t sourceEditorColor = 15524308; // 212, 225, 236
constexpr int viewTab = 0;
constexpr int editTab = 1;

// Marks the spans in a page view or a source editor, and puts the caret, without a selection
// that typing would replace, at the first one, in view.
template <typename TextView> void markSpans(TextView* view, const QString& query) {
    QTextDocument* document = view->document();
    QTextCharFormat mark;
    mark.setBackground(view->palette().color(QPalette::Highlight));
    mark.setForeground(view->palette().color(QPalette::HighlightedText));
    QList<QTextEdit::ExtraSelection> marks;
    for (const TextSpan& span : findFolded(document->toPlainText(), query)) {
        QTextCursor cursor(document);
        cursor.setPosition(int(span.start));
        cursor.setPosition(int(span.start + span.length), QTextCursor::KeepAnchor);
        marks.append({cursor, mark});
    }
    view->setExtraSelections(marks);
    if (marks.isEmpty())
        return;
    QTextCursor caret(document);
    caret.setPosition(marks.first().cursor.selectionStart());
    view->setTextCursor(caret);
    view->ensureCursorVisible();
}

} // namespace

DreamPane::DreamPane(DreamStore& store, DreamTableModel& rows, QWidget* parent)
    : QWidget(parent), store(store), rows(rows) {
    // The page area above the tabs "View" and "Edit".
    auto* paneLayout = new QVBoxLayout(this);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->setSpacing(0);
    auto* pages = new QWidget(this);
    auto* pagesLayout = new QGridLayout(pages);
    pagesLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->addWidget(pages, 1);

    pageView = new PageView(pages);
    connect(pageView, &QTextBrowser::anchorClicked, this, &DreamPane::openLink);
    pagesLayout->addWidget(pageView, 0, 0);

    sourceEditor = new QPlainTextEdit(pages);
    sourceEditor->setObjectName(ObjectName::MainWindow::sourceEditor);
    sourceEditor->setFont(designFont(QStringLiteral("Courier New"), 13, QFont::TypeWriter));
    setFixedColors(sourceEditor, QPalette::Base, colorFromValue(sourceEditorColor), QPalette::Text,
                   Qt::black);
    sourceEditor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sourceEditor->setPlainText(tr("Contents of the dream is shown here"));
    sourceEditor->setReadOnly(true);
    // Tab moves on to the tabs, as everywhere in the window, rather than being typed.
    sourceEditor->setTabChangesFocus(true);
    pagesLayout->addWidget(sourceEditor, 0, 0);
    // Both fill the same place; until a text is shown, the editor is the one seen.
    sourceEditor->raise();

    paneTabs = new QTabBar(this);
    paneTabs->setObjectName(ObjectName::MainWindow::paneTabs);
    paneTabs->setShape(QTabBar::RoundedSouth);
    paneTabs->setExpanding(false);
    paneTabs->addTab(tr("View"));
    paneTabs->addTab(tr("Edit"));
    paneTabs->setCurrentIndex(viewTab);
    paneLayout->addWidget(paneTabs);
    // Only the user's picks reach the handler: the pane sets the tab with signals blocked. The
    // user who picks "Edit" goes on typing in the source.
    connect(paneTabs, &QTabBar::currentChanged, this, [this](int tab) {
        guarded([this] { showSelectedTab(); });
        if (tab == editTab && sourceEditor->isVisible())
            sourceEditor->setFocus(Qt::OtherFocusReason);
    });
    connect(sourceEditor, &QPlainTextEdit::textChanged, this,
            [this] { guarded([this] { storeText(); }); });
}

void DreamPane::showCurrentDream() {
    const int row = rows.currentRow();
    if (row == DreamTableModel::noRow)
        return;
    if (rows.isCurrentUnlocked())
        showSource(rows.dreamText(row));
    else
        showPage(rows.dreamText(row));
}

void DreamPane::showFirstDream() {
    if (!window()->isVisible()) {
        guarded([this] { showCurrentDream(); });
        return;
    }
    // The pane shows its editor's greeting until then, and the page after the window's paint,
    // of which this is a part.
    afterFirstPaint(sourceEditor->viewport(), [this] {
        QTimer::singleShot(0, this, [this] { guarded([this] { showCurrentDream(); }); });
    });
}

void DreamPane::showSelectedTab() {
    const int row = rows.currentRow();
    if (row == DreamTableModel::noRow)
        return;
    // The editor's read-only state stays: "Edit" on a locked record shows its source read-only.
    if (paneTabs->currentIndex() != viewTab)
        showSource(rows.dreamText(row));
    else
        showPage(rows.dreamText(row));
}

void DreamPane::showSelectedRow() {
    applyLockState();
    guarded([this] { showSelectedTab(); });
}

void DreamPane::applyLockState() {
    const bool unlocked = rows.isCurrentUnlocked();
    {
        const QSignalBlocker blocker(paneTabs); // a tab set by the program is no user's pick
        paneTabs->setCurrentIndex(unlocked ? editTab : viewTab);
    }
    sourceEditor->setReadOnly(!unlocked);
}

void DreamPane::addSourceShortcuts(const QList<QAction*>& actions) {
    for (QAction* action : actions) {
        action->setShortcutContext(Qt::WidgetShortcut);
        sourceEditor->addAction(action);
    }
}

void DreamPane::highlight(const QString& query) {
    if (sourceEditor->isVisibleTo(this))
        markSpans(sourceEditor, query);
    else
        markSpans(pageView, query);
}

void DreamPane::showSource(const QString& text) {
    // Texts keep single line feeds, in the record and in the editor alike, so that a text shown
    // and stored again never gains carriage returns. Setting the text is no user's change, so
    // storeText does not hear of it.
    {
        const QSignalBlocker blocker(sourceEditor);
        // A very long word (pasted data, say) would take the editor minutes to lay out at word
        // boundaries.
        sourceEditor->setWordWrapMode(hasLongUnbrokenRun(text)
                                          ? QTextOption::WrapAnywhere
                                          : QTextOption::WrapAtWordBoundaryOrAnywhere);
        sourceEditor->setPlainText(text);
    }
    sourceEditor->setExtraSelections({});
    pageView->hide();
    sourceEditor->show();
}

void DreamPane::showPage(const QString& text) {
    const QString folder = store.dataFolder();
    const QString fileName = folder + QStringLiteral("/text.htm");
    // The page is made whole before the file is touched: a colour setting that is not a number
    // throws here and leaves the last page, the file and the pane as they were.
    writePage(fileName, dreamPage(store.settings(), text));

    QFile file(fileName);
    QString page;
    if (file.open(QIODevice::ReadOnly))
        page = fromCp1251(file.readAll());
    // Pictures and relative links of the page are found in the data folder.
    pageView->setSearchPaths({folder});
    pageView->showPage(page);
    pageView->setExtraSelections({});
    sourceEditor->hide();
    pageView->show();
}

void DreamPane::storeText() {
    // Every change the editor reports is the user's (showSource sets its text unheard), an undo
    // back to the shown text included: the record always holds what the editor shows.
    rows.setDreamText(rows.currentRow(), sourceEditor->toPlainText());
}

void DreamPane::openLink(const QUrl& url) {
    // A link of the page opens in the desktop's own programs, never in the pane; only web and
    // mail addresses, so that a link cannot start a local program.
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https" || scheme == u"mailto")
        QDesktopServices::openUrl(url);
}

bool DreamPane::markupAllowed() const {
    // Only on the shown source of the unlocked record: the source of a locked record, shown
    // read-only in the "Edit" tab, is not changed behind its lock.
    return sourceEditor->isVisibleTo(this) && rows.isCurrentUnlocked();
}

void DreamPane::insertMarkup(const QString& text, int selectionStart, int selectionLength) {
    QTextCursor cursor = sourceEditor->textCursor();
    cursor.insertText(text);
    cursor.setPosition(selectionStart);
    cursor.setPosition(selectionStart + selectionLength, QTextCursor::KeepAnchor);
    sourceEditor->setTextCursor(cursor);
    // An insertion is no step of its own to undo, and leaves nothing earlier to undo either.
    sourceEditor->document()->clearUndoRedoStacks();
}

void DreamPane::wrapSelection(const QString& opening, const QString& closing) {
    const int start = sourceEditor->textCursor().selectionStart();
    if (!markupAllowed())
        return;
    QString selected = sourceEditor->textCursor().selectedText();
    selected.replace(QChar::ParagraphSeparator, u'\n');
    const QString wrapped = opening + selected + closing;
    if (selected.isEmpty())
        insertMarkup(wrapped, start + int(opening.size()), 0);
    else
        insertMarkup(wrapped, start, int(wrapped.size()));
}

void DreamPane::insertColor() {
    if (!markupAllowed())
        return;
    const std::optional<QColor> color = chooseColor(lastMarkupColor, this);
    if (!color)
        return;
    lastMarkupColor = *color;
    const QString code = htmlColor(valueFromColor(*color));
    const int start = sourceEditor->textCursor().selectionStart();
    insertMarkup(code, start + int(code.size()), 0);
}

void DreamPane::undo() {
    if (markupAllowed())
        sourceEditor->undo();
}
