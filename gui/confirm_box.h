#pragma once

#include <QString>
#include <functional>

// The confirmation box: the question, caption "Confirm", a question icon, OK and Cancel.
// Returns whether the answer was OK.
bool confirm(const QString& text);

// Replaces the box, e.g. by a recorded answer in tests, so that nothing blocks on a modal
// dialog. An empty handler restores the message box.
using ConfirmHandler = std::function<bool(const QString& text)>;
void setConfirmHandler(ConfirmHandler handler);
