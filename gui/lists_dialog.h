#pragma once

#include <QDialog>
#include <functional>

class DreamStore;
enum class NameListKind;
class QLabel;
class QLineEdit;
class QListWidget;

// Edits the store's lists of places and positions. Every button acts on the store at once, on
// the list entered last. Blanked entries are not shown, so each row keeps the store index of
// the entry it shows.
class ListsDialog : public QDialog {
    Q_OBJECT
public:
    // repaintTable has the main window's table show the changed names.
    ListsDialog(DreamStore& store, std::function<void()> repaintTable, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillLists();
    void setActiveList(QListWidget* list);
    NameListKind kindOf(const QListWidget* list) const;
    void addName();
    void replaceName();
    void deleteName();

    DreamStore& store;
    std::function<void()> repaintTable;

    QLabel* placesLabel;
    QLabel* positionsLabel;
    QListWidget* placeList;
    QListWidget* positionList;
    QListWidget* activeList; // the one the buttons act on
    QLineEdit* nameEdit;
};
