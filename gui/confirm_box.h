#pragma once

#include <QString>
#include <functional>

// The confirmation box: the question, caption "Confirm", a question icon, OK and Cancel.
// Returns whether the answer was OK.
bool confirm(const QString& text);

// A question with the answers Yes and No, captioned with the application's title. Returns
// whether the answer was Yes. Answered by the same handler as confirm().
bool ask(const QString& question);

// Replaces the boxes, e.g. by a recorded answer in tests, so that nothing blocks on a modal
// dialog. An empty handler restores the message box.
using ConfirmHandler = std::function<bool(const QString& text)>;
void setConfirmHandler(ConfirmHandler handler);
