// The window's message boxes: modal, one OK button, the program's title as caption.
#pragma once

#include <QString>

class QWidget;

namespace cinelark::host {

class MemberError;

// The caption of every box of the window.
inline const QString kBoxTitle = QStringLiteral("Cinelark - Example");

// An information box over `parent`; returns when the user has closed it.
void ShowInformation(QWidget* parent, const QString& text);

// The box for a run-time error that left a member call: its number and its text.
void ShowRunTimeError(QWidget* parent, const MemberError& error);

// The text shown when the file cannot be opened, around the service's error text.
QString OpenFailureText(const QString& service_text);

}  // namespace cinelark::host
