// What screen readers are told of a tab bar's tabs. A hidden tab is left in
// the bar by the window (it comes back when the settings page closes), and
// the toolkit's own description reports it as showing, with a "Press" that
// does nothing; this one reports it as neither showing nor pressable, and a
// bar with every tab hidden as not showing.
#pragma once

namespace quenlor::app {

// Installs the description for every tab bar of the program; once is enough.
void InstallTabBarAccessibility();

}  // namespace quenlor::app
