#pragma once

#include <QWidget>
#include <functional>

// Runs an action once, at the widget's first paint, within that paint's event: for what should
// wait until the user sees the window, and for the start-up trace that times it.
void afterFirstPaint(QWidget* widget, std::function<void()> action);
