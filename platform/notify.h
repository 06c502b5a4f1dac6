// SPDX-License-Identifier: MIT
// The plain event of the component framework: a single handler that is told
// which component raised it. "Assigned" means the function is not empty.
#pragma once

#include <functional>

class QObject;

using TNotifyEvent = std::function<void(QObject* Sender)>;
