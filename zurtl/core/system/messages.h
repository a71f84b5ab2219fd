#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

/// Message boxes and the message pump of a host without one of its own, over the desktop the process has (see
/// zurtl/platform/desktop.h): without a display a message box is written to the debugger output and counts as not
/// confirmed. May be called from any thread.
///
///     if (!Sys_MessageBox("Error!", "Save failed. Retry?", 17)) return;   // OK and Cancel, stop icon
///     while (Sys_ProcessMessages()) RunFrame();

/// Flags of `Sys_MessageBox`: the low four bits choose the buttons, the other bits add icons.
enum ZuMessageBoxFlags : unsigned int {
    kMessageBoxOk = 0,
    kMessageBoxOkCancel = 1,
    kMessageBoxYesNo = 2,
    kMessageBoxYesNoCancel = 3,
    kMessageBoxButtonsMask = 0x0F,
    kMessageBoxStop = 0x10,
    kMessageBoxError = 0x20,
    kMessageBoxQuestion = 0x40,
    kMessageBoxExclamation = 0x80,
    kMessageBoxHand = 0x100,
    kMessageBoxInformation = 0x200,
};

/// A modal message box with no owner window; true when it was closed with OK or Yes.
ZURTL_API bool Sys_MessageBox(const char* caption, const char* text, unsigned int flags);

/// An OK box captioned "Message" with the stop icon and `text`.
ZURTL_API void Sys_MessageBoxWithStack(const com::zustring& text);

/// Handles the messages waiting for the process, first waiting for one while the host's main window is minimised.
/// False once the quit message has been taken, true otherwise.
ZURTL_API bool Sys_ProcessMessages();

/// Waits until a message arrives.
ZURTL_API void Sys_YieldControl();
