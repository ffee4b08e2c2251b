#pragma once

#include "core/regional.h"

#include <QObject>
#include <QString>
#include <memory>

class DreamStore;
class QThread;

// Loads the journal in a data folder on a worker thread, so that the window is on screen and
// answers while a large journal is read. It tells how far the load has come, then either that
// the store is ready to be taken, or why the journal could not be loaded.
class JournalLoader : public QObject {
    Q_OBJECT
public:
    JournalLoader(const QString& dataFolder, const Regional& regional, QObject* parent = nullptr);
    // Waits for a load still under way: the store it builds must not outlive the program.
    ~JournalLoader() override;

    void start();
    // After loaded(): the store, which from then on belongs to the calling thread.
    std::unique_ptr<DreamStore> takeStore();

signals:
    // The share of the load done, in percent; told once for each percent.
    void progressed(int percent);
    void loaded();
    void failed(const QString& message);

private:
    void load();
    void finish();

    QString folder;
    Regional regional;
    QThread* worker = nullptr;
    // Written by the worker, read after it has finished.
    std::unique_ptr<DreamStore> store;
    QString error;
};
