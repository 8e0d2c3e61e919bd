#pragma once

// Qt looks for a sandbox marker in the user's runtime folder whenever an
// application object starts, and without a desktop session it warns that the
// folder is not set. The tool uses none of the user's standard folders, so
// Qt's notes about them are dropped; every other toolkit message still goes
// to Qt's own handler. Call before the application object is made.
void InstallToolkitMessageFilter();
