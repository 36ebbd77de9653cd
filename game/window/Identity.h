// How the desktop knows LumaDuel: the name of its desktop entry, and its icon.
#pragma once

// The desktop entry's file name without ".desktop"; the icon is installed under it too.
extern const char* const DesktopFileName;
// The icon as SVG text, the same file the desktop shows in its menu.
extern const char* const IconSvg;
