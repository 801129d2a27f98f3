// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Objects that can be copied into one another and stored with a form.
#include <string>

class TFiler;

class TPersistent {
  public:
    virtual ~TPersistent() = default;
    // Copies source into this object; the work is done by source.AssignTo(*this).
    virtual void Assign(const TPersistent &source);
    // Copies this object into dest. The base knows no copy and raises the assignment error
    // ("Cannot assign a <this class> to a <dest class>").
    virtual void AssignTo(TPersistent &dest) const;
    // Declares the values stored with a form beyond published properties (binary ones, say).
    virtual void DefineProperties(TFiler &filer);
    virtual std::string ClassName() const { return "TPersistent"; }
};
