// The update's clean-up of the install folder: what earlier releases extracted there and the
// release just installed no longer has goes, as install/obsolete_files.h decides, after a complete
// installation and before it is recorded. Never through a link below the install folder; every
// file removed or kept is logged with the reason.
#pragma once

#include "install/install_record.h"

// Deletes the obsolete files and then the folders they leave empty, and writes the manifest
// without them (and without the stamps the installation records anew). Nothing without a
// manifest, or when the lobby wrote a file of the manifest's name.
void RemoveObsoleteFiles(const InstallRecordInputs& inputs);
