// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The form: the application's window as the game sees it, with activation, key-press, click and
// close events. The display component gives it its real window.
#include "framework/Component.h"
#include "framework/Messages.h"
#include "framework/NotifyEvent.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using TKeyPressEvent = std::function<void(TComponent *sender, char &key)>;
using TCloseEvent = std::function<void(TComponent *sender, TCloseAction &action)>;

enum class TBorderStyle { bsSizeable, bsNone };
enum class TFormStyle { fsNormal, fsStayOnTop };

class TForm : public TComponent {
  public:
    explicit TForm(TComponent *owner);

    std::string Caption;
    TBorderStyle BorderStyle = TBorderStyle::bsSizeable;
    TFormStyle FormStyle = TFormStyle::fsNormal;
    bool BorderIcons = true;
    uint32_t Color = 0x00C0C0C0; // the button face until someone makes the form black

    TNotifyEvent OnActivate;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnClick;
    TCloseEvent OnClose;

    // Reads the stored description registered under the form's class name: components made in
    // order, settings applied, binary values read, then Loaded on each.
    void ReadDescription();
    void ReadDescription(const uint8_t *data, size_t size);

    // Closes the form: OnClose decides; a closed main form ends the application.
    void Close();
    // Raised when the form becomes the application's focused form.
    void Activate();
    bool Active() const { return FActive; }

    // Key, mouse and close messages meant for the form.
    virtual void Dispatch(const TMessage &message);

    // The handlers a stored description may name, by name.
    struct TMethods {
        std::map<std::string, TNotifyEvent> Notify;
        std::map<std::string, TKeyPressEvent> KeyPress;
        std::map<std::string, TCloseEvent> Close;
    };
    const TMethods &Methods() const { return FMethods; }
    // The component fields a stored description fills, by component name.
    virtual void BindComponent(const std::string &name, TComponent *component);

    std::string ClassName() const override { return "TForm"; }

  protected:
    TMethods FMethods;

  private:
    bool FActive = false;
    bool FLeftPressed = false;
};
