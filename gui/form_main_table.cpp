// The dream table: painting its cells, the lock of one row, and moving between rows.
#include "gui/form_main.h"

#include "core/assertion.h"
#include "core/dream_store.h"
#include "core/error.h"
#include "gui/colors.h"
#include "gui/dream_grid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabBar>

namespace {
const char* const SOURCE = "gui/form_main";

constexpr std::int32_t CURRENT_ROW_COLOR = 5036273;    // 241, 216, 76
constexpr std::int32_t ROW_COLOR = 15855060;           // 212, 237, 241, the table's own
constexpr std::int32_t UNLOCKED_FONT_COLOR = 13211926; // 22, 153, 201
constexpr std::int32_t BEYOND_VIEW_COLOR = 3799589;    // 37, 250, 57
} // namespace

void TForm1::TableDrawCell(QPainter& painter, int column, int row, const QRect& rect) {
    QString text;
    QColor background;
    QColor fontColor = Qt::black;
    bool bold = false;
    const QPixmap* picture = nullptr;
    if (row == 0) {
        text = dreams->cellText(0, Column(column));
        background = Table->palette().color(QPalette::Button);
        bold = true;
    } else if (row > dreams->count()) {
        // Only for a moment, while the view changes its size.
        painter.fillRect(rect, ColorFromValue(BEYOND_VIEW_COLOR));
        return;
    } else {
        try {
            text = dreams->cellText(row, Column(column));
        } catch (const Error&) {
            // A field that cannot be read (a file made by hand) shows as an empty cell:
            // painting never raises an error box.
        }
        background = ColorFromValue(row == currentRow ? CURRENT_ROW_COLOR : ROW_COLOR);
        const bool unlocked = row == unlockedRow;
        fontColor = unlocked ? ColorFromValue(UNLOCKED_FONT_COLOR) : QColor(Qt::black);
        bold = unlocked;
        picture = unlocked ? &unlockedBitmap : &lockedBitmap;
    }

    QFont font = Table->font();
    font.setBold(bold);
    const QFontMetrics metrics(font);
    const bool showPicture = column == int(Column::Lock) && row != 0;
    const QSize content =
        showPicture ? picture->size() : QSize(metrics.horizontalAdvance(text), metrics.height());
    int x = 0;
    switch (column) {
    case 6:
    case 7:
        x = rect.left() + rect.width() - content.width() - 2;
        break;
    case int(Column::Lock):
        x = rect.left() + (rect.width() - content.width()) / 2;
        break;
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
        x = rect.left() + 2;
        break;
    default:
        SOMNARA_ASSERT(0, SOURCE);
    }
    const int y = rect.top() + (rect.height() - content.height()) / 2;

    painter.fillRect(rect, background);
    painter.setClipRect(rect);
    if (showPicture) {
        painter.drawPixmap(x, y, *picture);
    } else {
        painter.setFont(font);
        painter.setPen(fontColor);
        painter.drawText(x, y + metrics.ascent(), text);
    }
}

void TForm1::RedrawRow(int row) {
    Table->RedrawRow(row);
}

void TForm1::ApplyRowMode(int column) {
    const bool unlocked = currentRow != NO_ROW && currentRow == unlockedRow;
    {
        const QSignalBlocker blocker(TabControl1); // a tab set by the program is no user's pick
        TabControl1->setCurrentIndex(unlocked ? 1 : 0);
    }
    TextMemo->setReadOnly(!unlocked);
    Table->SetCellEditing(unlocked && column != int(Column::Lock));
}

void TForm1::TableSelectCell(int column, int row) {
    if (row == 0)
        return; // the header of an empty view
    CommitPendingEdit();
    const int a = unlockedRow;
    const int b = currentRow;
    currentRow = row;
    if (column == int(Column::Lock)) {
        unlockedRow = row == a ? NO_ROW : row;
        if (b != a)
            RedrawRow(a);
        RedrawRow(b);
        RedrawRow(row);
    } else if (row != b) {
        RedrawRow(b);
        RedrawRow(row);
    }
    ApplyRowMode(column);
    TabControl1Change();
    ComboBox1->hide();
    MaskEdit1->hide();
}

void TForm1::TableMouseMove(QPoint position) {
    const QHeaderView* header = Table->horizontalHeader();
    int column = -1;
    int row = -1;
    if (header->geometry().contains(position)) {
        column = header->logicalIndexAt(position.x() - header->x());
        row = column < 0 ? -1 : 0;
    } else if (Table->viewport()->geometry().contains(position)) {
        const QPoint inside = position - Table->viewport()->pos();
        column = Table->columnAt(inside.x());
        row = Table->RowAt(inside.y());
    }
    if (column < 0 || row < 0) {
        Table->setToolTip(QString());
    } else if (column != hintCol || row != hintRow) {
        QString text;
        try {
            text = dreams->cellText(row, Column(column));
        } catch (const Error&) {
            // as painted: an unreadable field has no text
        }
        Table->setToolTip(text);
    }
    hintCol = column;
    hintRow = row;
}

void TForm1::TableClick() {
    // Showing a text gives the editor the focus; after a click the table has it again.
    Table->setFocus();
}
