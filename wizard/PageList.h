// The pages of the main window in one list, in their places in the page control. A row is a
// page's name: its place is the PageIndex k<Name>Tab (wizard/WizardState.h), its sheet is named
// "<Name>Tab" and its unit is the class T<Name>Page (pages/PageTable.h); both the enum and the
// page table are made from this list, so a page has one row and nothing can fall out of step.
// The order is the place in the page control only; the flow between pages is wizard/PageFlow.h.
#pragma once

#define KIT_PAGES(ROW)                                                                               \
  ROW(Top) ROW(Type) ROW(Directory) ROW(Install) ROW(AdminiError) ROW(Duplication) ROW(Complete)  \
  ROW(Shortcut) ROW(Package) ROW(UnInstallTop) ROW(UnInstallAdminiError) ROW(UnInstall)            \
  ROW(UnInstallComplete) ROW(UnInstallCheck) ROW(License)
