#pragma once
// Every fixed text the main window shows. Several lines end in a blank; keep them.

namespace texts {

inline constexpr char kCaption[] = "Corvane   v1.8.3  -  free software by the Corvane developers";

inline constexpr char kIntroduction[] =
    "This program is intended to help package up all the\n"
    "multimedia files referenced in a .PAF file (along with\n"
    "the .PAF file) so that it can all be shared together.\n"
    "\n"
    "Choose File > Open, or one of your recent PAF files in the\n"
    "File menu, to start. Close PAF first: Corvane updates the\n"
    "links inside the .PAF file itself.\n";

inline constexpr char kSelfExtracting[] =
    "This program will produce either:\n"
    "1) a zip archive that includes the PAF file\n"
    "  and all the multimedia files referenced \n"
    "  therein.\n"
    "or\n"
    "2) a self extracting archive containing the \n"
    "  same information as the zip file.\n"
    "\n"
    "A self extracting archive is basically a zip\n"
    "archive strapped on the back of an unzip \n"
    "program.\n"
    "\n"
    "If the person recieving the data doesn't have\n"
    "an appropriate unzip tool and an understanding \n"
    "of how to use it they might end up treating a\n"
    "zip archive as if it were just a PAF backup.\n"
    "That would not unpack the multimedia files.\n"
    "If you send a self extracting archive\n"
    "there will be no ambiguity about which program\n"
    "should handle the unpacking.  All the files \n"
    "will be unpacked.";

inline constexpr char kAboutCaption[] = "About Corvane";
inline constexpr char kAbout[] =
    "Corvane is a program to help PAF5 users\n"
    "share there data along with any multimedia \n"
    "elements they may have referenced in their database.\n"
    "\n"
    "Corvane is free software, written and maintained by the\n"
    "Corvane developers.\n"
    "New editions come from the same place you got this one.\n"
    "\n"
    "The software that does the actual compression and \n"
    "decompression is generously provided by volunteers at \n"
    "the Info-ZIP project.";

inline constexpr char kRecentFilesKey[] =
    "\\Software\\LDS Church\\FamilySearch\\Personal Ancestral File 5\\Recent File List";

inline constexpr char kOpenFilter[] = "PAF Files|*.paf|GEDCOM|*.ged";
inline constexpr char kOpenTitle[] = "PAF File Open";

// The packing run.
inline constexpr char kDatabaseError[] =
    "An error has occurred.\n"
    "It could be one of several things:\n"
    "\n"
    "1- You have this same datafile still open in PAF.\n"
    "    (You need to shut down PAF before you run\n"
    "      this program.)\n"
    "2- This is an empty data file - no individuals added yet.\n"
    "           or\n"
    "3- Your file is corrupted.  Try PAFs Error Check/Correction";
inline constexpr char kNoneFound[] = " -- none found -- ";
inline constexpr char kNothingToDo[] =
    "There were no multi-media files found.\nThere is nothing more for this program to do.";
inline constexpr char kNotFoundHeading[] = "The following multimedia files were\nnot found.\n\n";
inline constexpr char kFoundFilesHeading[] = "Found Files ======================\n";
// Why the journal says a link changed when the collection rewrote its path.
inline constexpr char kRewrittenReason[] = "rewritten relative to the database folder";
// The question before a run would end in "Problem!": copy the outside files in?
inline constexpr char kCopyInCaption[] = "Copy files in?";
inline constexpr char kMissingFilesHeading[] = "Missing Files =====================\n";
// A GEDCOM file's links to the web: listed, never searched, repaired or packed.
inline constexpr char kWebLinksHeading[] = "Web Links (not packed) ============\n";
// A write to the database failed (a full or failing disk): the path of the file stands between
// the two parts.
inline constexpr char kWriteFailedStart[] = "Corvane could not write to the database file\n";
inline constexpr char kWriteFailedEnd[] =
    "\n\nThe disk may be full, or failing.\n"
    "\n"
    "The links repaired before this happened are saved.\n"
    "Nothing more was changed in the file, and no archive\n"
    "was made. Make room on the disk, or copy the file\n"
    "to another disk, then run Corvane again.";
// The files Corvane keeps safe, as the messages below name them: "... is " + one of these +
// ",\n" + its path.
inline constexpr char kKeptDatabase[] = "the database itself";
inline constexpr char kKeptBackup[] = "the backup of the database";
inline constexpr char kKeptJournal[] = "the list of Corvane's changes to the database";
// The listing's path is such a file: the listing path, "\nis ", what, ",\n", its path, then this.
inline constexpr char kListingRefusedStart[] = "The listing file was not written:\n";
inline constexpr char kListingRefusedEnd[] =
    ".\n\nCorvane never writes the listing over it. Choose\n"
    "another name for the listing file in the options.";
// The archive's usual name is such a file: the archive gets kArchiveMark before its extension,
// and the "Done" box says why after " has been created.": kArchiveRenamedStart, the usual name,
// ":\nthat is ", what, kArchiveRenamedEnd.
inline constexpr char kArchiveMark[] = " (archive)";
inline constexpr char kArchiveRenamedStart[] = "\n\nIt is not named\n";
inline constexpr char kArchiveRenamedEnd[] = ".\nAn archive never takes its place.";
// Even that name is such a file (a link to it): the archive path, "\nis ", what, ",\n", its
// path, then this.
inline constexpr char kArchiveRefusedStart[] = "The archive was not written:\n";
inline constexpr char kArchiveRefusedEnd[] =
    ".\n\nCorvane never writes an archive over it. Move the\n"
    "file of the archive's name away, then run Corvane again.";
inline constexpr char kOutsideStart[] =
    "There is at least one multi-media file referenced\nin this database which isn't in ";
inline constexpr char kOutsideMiddle[] = "\nor a folder that is subordinate to ";
// The last lines name a section of the README by its heading: keep the two alike. The README's
// name as installed (platform::kInstalledReadme) follows kOutsideEnd, then kOutsideReadmeEnd.
inline constexpr char kOutsideEnd[] =
    "\n\nArranging to have things unpack correctly\n"
    "is too difficult for most users.  So we won't\n"
    "pack these kinds of situations.  Move or Copy\n"
    "The problem files to a subordinate location \n"
    "then try packing them again.\n"
    "\n"
    "The next version of Corvane will help\n"
    "you move them.\n"
    "How to move them so that the links stay good:\n"
    "see \"Moving media files into the family folder\"\n"
    "in ";
inline constexpr char kOutsideReadmeEnd[] = ", which comes with Corvane.";

// The guided search explains itself before its first file dialog.
inline constexpr char kGuideMe[] =
    "The main window shows the found files first,\n"
    "then the missing files.\n"
    "\n"
    "You have elected to show me where you think\n"
    "I can find the missing files.\n"
    "\n"
    "A file open dialog box will appear.  Use it \n"
    "to navigate to where any of the missing files\n"
    "are.  Click on 'Open' when you have found one.\n"
    "Any entries in the missing files list with the\n"
    "same name will be updated to use this new file\n"
    "location.\n"
    "\n"
    "The missing file list will then be redisplayed.\n"
    "\n"
    "If there are any more missing files to find the \n"
    "file open dialog box will re-appear.  Repeat the\n"
    "process.\n"
    "\n"
    "Once you have shown me all of the files you know\n"
    "of click 'Cancel' and I will search the rest of the\n"
    "disk drive for any files that are still missing.";

// The archive being written: the status line, and the close box's question.
inline constexpr char kWritingArchive[] = "Writing the archive ";
inline constexpr char kStopArchiveCaption[] = "Stop writing the archive?";
inline constexpr char kStopArchive[] =
    "Corvane is still writing the archive.\n"
    "\n"
    "Stop it and close Corvane? The part of the archive\n"
    "written so far is removed; the links repaired in\n"
    "the database stay repaired.";

// How the last run ended, in the status line of the idle window (and the console's label).
inline constexpr char kStatusOptionsCancelled[] = "Stopped before the run began; nothing was changed.";
inline constexpr char kStatusDatabaseStart[] = "Stopped: Corvane could not read ";
inline constexpr char kStatusNothingToDo[] = "Done: the database refers to no multimedia files.";
inline constexpr char kStatusGuideMeCancelled[] = "Stopped before the disk search; nothing more was changed.";
inline constexpr char kStatusWriteFailed[] = "Stopped: a write to the database failed; nothing was packed.";
inline constexpr char kStatusOutside[] = "Stopped: a file lies outside the database's folder; nothing was packed.";
inline constexpr char kStatusDone[] = "Done.";
inline constexpr char kStatusNoArchive[] = "Stopped: the archive could not be made.";
inline constexpr char kStatusArchiveMade[] = "Done: the archive has been created and read back whole.";
inline constexpr char kStatusArchiveNotWhole[] = "Stopped: the archive did not read back whole.";

}  // namespace texts
