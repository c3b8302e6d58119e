/*
 * Anchors the abstract interface's virtual destructor in one translation unit.
 */
#include "data/platform/folder_opener.h"

FolderOpener::~FolderOpener() = default;
