#include "platform/win/system/windows_profile.h"

#include <gtest/gtest.h>

namespace platform::win::system {
namespace {

constexpr const char* kProfile =
    "; a 64-bit Windows 10\n"
    "[System]\nMajor=10\nMinor=0\nBuild=19045\nProductType=1\nArchitecture=9\nRoot=drive\n"
    "[Folders]\nProgramFiles=Program Files (x86)\n"
    "[Files]\nWindows\\system32\\msiexec.exe=5.0.19041.1 ; 64\n"
    "[Windows]\nClasses=XLMAIN;Shell_TrayWnd\n"
    "[Msi]\n{abc}=5\n"
    "[HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer]\n"
    "InstallerLocation=sz:%ROOT%\\Windows\\system32\\\n"
    "[HKLM\\SOFTWARE\\WOW6432Node\\Vendor\\Tool]\nVersion=sz:1.0\n"
    "[HKLM\\SOFTWARE\\Vendor\\Tool]\nVersion=sz:2.0\nInstall=dword:1\nMask=dword:0x10\nLeading=dword:08\n"
    "[HKCR\\WOW6432Node\\CLSID\\{X}\\LocalServer32]\n@=sz:x86\n"
    "[HKCR\\Excel.Application\\CLSID]\n@=sz:{X}\n";

TEST(WindowsProfile, ReadsSystemFoldersFilesWindowsAndProducts) {
    const WindowsProfile p = ParseWindowsProfile(kProfile, "/base");
    EXPECT_EQ(p.major, 10u);
    EXPECT_EQ(p.build, 19045u);
    EXPECT_TRUE(p.Is64Bit());
    EXPECT_EQ(p.root, "/base/drive");
    EXPECT_EQ(p.programFiles, "/base/drive/Program Files (x86)");
    EXPECT_EQ(p.systemFolder, "/base/drive/Windows/system32");
    const ProfileFile* f = p.FileInfo("/base/drive/WINDOWS\\System32//msiexec.exe");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->version[0], 5);
    EXPECT_EQ(f->version[2], 19041);
    EXPECT_EQ(f->binaryBits, 64);
    EXPECT_EQ(p.FileInfo("/elsewhere/Windows/system32/msiexec.exe"), nullptr);
    EXPECT_TRUE(p.windowClasses.count("XLMAIN"));
    EXPECT_EQ(p.msiProducts.at("{ABC}"), 5);
}

TEST(WindowsProfile, ThirtyTwoBitViewIsRedirectedOnlyOnSixtyFourBitWindows) {
    WindowsProfile p = ParseWindowsProfile(kProfile, "/base");
    const auto v32 = p.QueryValue(RegistryRoot::LocalMachine, "Software\\Vendor\\Tool", "version",
                                  RegistryView::Default);
    const auto v64 = p.QueryValue(RegistryRoot::LocalMachine, "\\Software\\Vendor\\Tool\\", "Version",
                                  RegistryView::View64);
    ASSERT_TRUE(v32 && v64);
    EXPECT_EQ(v32->text, "1.0");
    EXPECT_EQ(v64->text, "2.0");
    // A key named with its redirected path is not redirected twice.
    EXPECT_TRUE(p.KeyExists(RegistryRoot::LocalMachine, "SOFTWARE\\WOW6432Node\\Vendor\\Tool",
                            RegistryView::View32));
    // Parents of stored keys exist; class ids follow the view, program ids do not.
    EXPECT_TRUE(p.KeyExists(RegistryRoot::LocalMachine, "SOFTWARE\\Vendor", RegistryView::View64));
    EXPECT_EQ(p.QueryValue(RegistryRoot::ClassesRoot, "CLSID\\{X}\\LocalServer32", "", RegistryView::View32)->text,
              "x86");
    EXPECT_FALSE(p.QueryValue(RegistryRoot::ClassesRoot, "CLSID\\{X}\\LocalServer32", "", RegistryView::View64));
    EXPECT_EQ(p.QueryValue(RegistryRoot::ClassesRoot, "Excel.Application\\CLSID", "", RegistryView::View32)->text,
              "{X}");
    EXPECT_EQ(p.QueryValue(RegistryRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer",
                           "InstallerLocation", RegistryView::View64)->text,
              "\\base\\drive\\Windows\\system32\\");
    const auto install = p.QueryValue(RegistryRoot::LocalMachine, "SOFTWARE\\Vendor\\Tool", "Install",
                                      RegistryView::View64);
    ASSERT_TRUE(install);
    EXPECT_TRUE(install->isInteger);
    EXPECT_EQ(install->number, 1u);
    EXPECT_EQ(p.QueryValue(RegistryRoot::LocalMachine, "SOFTWARE\\Vendor\\Tool", "Mask", RegistryView::View64)->number, 16u);
    EXPECT_EQ(p.QueryValue(RegistryRoot::LocalMachine, "SOFTWARE\\Vendor\\Tool", "Leading", RegistryView::View64)->number, 8u);

    // On a 32-bit Windows both views are the one registry.
    p.architecture = 0;
    EXPECT_EQ(p.QueryValue(RegistryRoot::LocalMachine, "SOFTWARE\\Vendor\\Tool", "Version",
                           RegistryView::Default)->text,
              "2.0");
}

TEST(WindowsProfile, AMissingFileGivesNothing) {
    EXPECT_FALSE(LoadWindowsProfile("/no/such/profile.ini"));
}

}  // namespace
}  // namespace platform::win::system
