// SPDX-License-Identifier: GPL-2.0-or-later
#include "framework/Form.h"

#include "framework/Application.h"

// Turns messages and close requests into calls of the form's optional event handlers. A click
// needs two messages in order: a left press that counts as a first press, then a left release.
// Closing lets the handler change the action first.
TForm::TForm(TComponent *owner) : TComponent(owner) {}

void TForm::Activate() {
    FActive = true;
    if (OnActivate)
        OnActivate(this);
}

void TForm::Close() {
    // The default is only a proposal. For the main form, whatever OnClose leaves other than caNone
    // ends the application, caMinimize included.
    TCloseAction action = Application && Application->MainForm() == this ? TCloseAction::caFree
                                                                         : TCloseAction::caHide;
    if (OnClose)
        OnClose(this, action);
    if (action == TCloseAction::caNone)
        return;
    if (Application && Application->MainForm() == this)
        Application->Terminate();
    else if (action == TCloseAction::caMinimize && Application)
        Application->Minimize();
}

void TForm::Dispatch(const TMessage &message) {
    switch (message.Kind) {
    case TMessageKind::KeyPress:
        if (OnKeyPress) {
            char key = static_cast<char>(message.Key);
            OnKeyPress(this, key);
        }
        break;
    case TMessageKind::MouseDown:
        if (message.Button == mbLeft)
            // The second press of a double click (an even count) starts no click.
            FLeftPressed = message.Clicks % 2 == 1;
        break;
    case TMessageKind::MouseUp:
        if (message.Button == mbLeft && FLeftPressed) {
            // Cleared before the handler runs, so one press gives at most one click.
            FLeftPressed = false;
            if (OnClick)
                OnClick(this);
        }
        break;
    default:
        break;
    }
}

void TForm::BindComponent(const std::string &, TComponent *) {}
