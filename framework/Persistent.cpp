// SPDX-License-Identifier: GPL-2.0-or-later
#include "framework/Persistent.h"

#include "framework/Exception.h"

// Copying starts here but is done by the source's AssignTo, whose base version raises, so copyable
// classes override it.
void TPersistent::Assign(const TPersistent &source) {
    source.AssignTo(*this);
}

void TPersistent::AssignTo(TPersistent &dest) const {
    throw Exception(framework_text::AssignError(ClassName(), dest.ClassName()));
}

void TPersistent::DefineProperties(TFiler &) {}
