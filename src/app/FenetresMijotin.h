// The recipe list window and the search windows of the windows library, living in the main window's
// area: the one place where the program creates them and hands them the main window's services.
#pragma once

// Installs the windows (InstalleFenetresRecettes) and the services they call (LiensFenetres).
void InstalleFenetresMijotin();
