// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Event types of the framework: a handler receives the component that raised the event.
#include <functional>

class TComponent;
using TNotifyEvent = std::function<void(TComponent *sender)>;
