// What the platform's controls tell screen readers; never included outside platform/.
#pragma once

class QWidget;

// Makes Qt ask us for the interfaces of our own widgets; called once the Qt application exists.
void InstallAccessibleFactory();

// The text or state a control shows has changed, and with it its accessible name.
void NotifyAccessibleName(QWidget* widget);
// A control with a value (the up-down's position) has a new one.
void NotifyAccessibleValue(QWidget* widget);
// The keyboard focus is now on widget, or on the part of a grid it stands for.
void NotifyAccessibleFocus(QWidget* widget);
