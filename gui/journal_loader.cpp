/*
 * Builds the DreamStore for a data folder on a QThread made from a lambda, and turns the store's
 * progress callback into at most one progressed signal per whole percent. The thread's finished
 * signal is delivered to finish on the loader's own thread, which emits loaded if a store was
 * built, otherwise failed with the caught message. The worker is parented to the loader, and the
 * destructor waits for it.
 */
#include "gui/journal_loader.h"

#include "core/dream_store.h"
#include "core/error.h"

#include <QThread>
#include <cmath>

JournalLoader::JournalLoader(const QString& dataFolder, const Regional& regional, QObject* parent)
    : QObject(parent), folder(dataFolder), regional(regional) {}

JournalLoader::~JournalLoader() {
    // The worker is a child that QObject deletes after this body, and a QThread must not be
    // destroyed while it is still running.
    if (worker)
        worker->wait();
}

void JournalLoader::start() {
    worker = QThread::create([this] { load(); });
    worker->setParent(this);
    // Emitted by the worker as it ends, delivered to this object's thread.
    connect(worker, &QThread::finished, this, &JournalLoader::finish);
    worker->start();
}

std::unique_ptr<DreamStore> JournalLoader::takeStore() {
    return std::move(store);
}

// On the worker thread.
void JournalLoader::load() {
    // Starting at -1 makes the first call emit even at a share of 0; shares 0.004 and 0.009 both
    // floor to 0 and emit once, and 0.01 emits 1.
    int percentTold = -1;
    const auto tell = [this, &percentTold](double share) {
        const int percent = int(std::floor(share * 100));
        if (percent == percentTold)
            return;
        percentTold = percent;
        emit progressed(percent);
    };
    try {
        store = std::make_unique<DreamStore>(folder, regional, tell);
    } catch (const Error& failure) {
        // Only Error is caught; store stays null, and that is how finish tells a failure from a
        // success.
        error = failure.message();
    }
}

void JournalLoader::finish() {
    if (store)
        emit loaded();
    else
        emit failed(error);
}
