/*
 * Runs an action once, at a widget's first paint. A watcher filters the widget's events and, at
 * the first Paint, removes itself, schedules its own deletion and runs the action. It returns
 * false, so the paint still happens.
 */
#include "gui/first_paint.h"

#include <QEvent>

namespace {

class FirstPaintWatcher : public QObject {
public:
    // Parenting the watcher to the widget deletes it with the widget if no paint ever comes.
    FirstPaintWatcher(QWidget* widget, std::function<void()> action)
        : QObject(widget), action(std::move(action)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            deleteLater();
            action();
        }
        return false;
    }

private:
    std::function<void()> action;
};

} // namespace

void afterFirstPaint(QWidget* widget, std::function<void()> action) {
    new FirstPaintWatcher(widget, std::move(action));
}
