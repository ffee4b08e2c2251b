#pragma once

#include <QDialog>
#include <functional>
#include <vector>

class DreamStore;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// Edits the store's lists of places and positions. Every button acts on the store at once;
// blanked entries are not shown, so each list box keeps a table of the store index of each row.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    static constexpr int PLACE_LIST = 0;
    static constexpr int POSITION_LIST = 1;

    // repaintTable has the main window's table show the changed names.
    TForm2(DreamStore& dreams, std::function<void()> repaintTable, QWidget* parent = nullptr);

    // The list the buttons act on: the one entered last.
    int ActiveList = PLACE_LIST;
    // Store index of the entry each row shows, in row order.
    std::vector<int> PlaceRows;
    std::vector<int> PositionRows;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void FillList(QListWidget* list, std::vector<int>& rows, int count,
                  const std::function<QString(int)>& name);
    void PlaceListEnter();
    void PositionListEnter();
    void Button1Click();
    void Button2Click();
    void Button3Click();

    DreamStore& dreams;
    std::function<void()> repaintTable;

    QLabel* Label1;
    QLabel* Label2;
    QListWidget* PlaceList;
    QListWidget* PositionList;
    QLineEdit* Edit1;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
};
