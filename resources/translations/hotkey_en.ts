<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>CJApplication</name>
    <message>
        <source>Remove this program from &quot;Open with&quot;?</source>
        <translation>Remove this program from &quot;Open with&quot;?</translation>
    </message>
    <message>
        <source>The file could not be opened.</source>
        <translation>The file could not be opened.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Choose App…</source>
        <translation>Choose App…</translation>
    </message>
</context>
<context>
    <name>CJApplicationPage</name>
    <message>
        <source>Scan opened</source>
        <translation>Scan opened</translation>
    </message>
    <message>
        <source>Scan saved</source>
        <translation>Scan saved</translation>
    </message>
</context>
<context>
    <name>CJCopy</name>
    <message>
        <source>Best</source>
        <translation>Best</translation>
    </message>
    <message>
        <source>Good</source>
        <translation>Good</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>Fast</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>Black and white</source>
        <translation>Black and white</translation>
    </message>
    <message>
        <source>Enter a number of copies from 1 to 99.</source>
        <translation>Enter a number of copies from 1 to 99.</translation>
    </message>
    <message>
        <source>No printer is set up. Add a printer in the system&apos;s printer settings.</source>
        <translation>No printer is set up. Add a printer in the system&apos;s printer settings.</translation>
    </message>
    <message>
        <source>The copy could not be printed.</source>
        <translation>The copy could not be printed.</translation>
    </message>
    <message>
        <source>The print service (CUPS) is not running, so no printer can be used. Install the cups package and start the service.</source>
        <translation>The print service (CUPS) is not running, so no printer can be used. Install the cups package and start the service.</translation>
    </message>
    <message>
        <source>The copy was not printed because the print service stopped. Start it (cups package) and try again.</source>
        <translation>The copy was not printed because the print service stopped. Start it (cups package) and try again.</translation>
    </message>
    <message>
        <source>The copy was not printed: printer %1 is not accepting jobs. Enable it (cupsenable %1, cupsaccept %1) or choose another printer.</source>
        <translation>The copy was not printed: printer %1 is not accepting jobs. Enable it (cupsenable %1, cupsaccept %1) or choose another printer.</translation>
    </message>
    <message>
        <source>The printer %1 chosen for copies is no longer installed, so nothing was scanned. Choose a printer on the Copy page of the settings window.</source>
        <translation>The printer %1 chosen for copies is no longer installed, so nothing was scanned. Choose a printer on the Copy page of the settings window.</translation>
    </message>
</context>
<context>
    <name>CJEmail</name>
    <message>
        <source>Please install a mail client</source>
        <translation>Please install a mail client</translation>
    </message>
    <message>
        <source>Scan sent to the email app</source>
        <translation>Scan sent to the email app</translation>
    </message>
    <message>
        <source>Scan not passed to the email app</source>
        <translation>Scan not passed to the email app</translation>
    </message>
    <message>
        <source>%1 is saved, but the email app could not be started (exit code %2). Attach the file to an email yourself.</source>
        <translation>%1 is saved, but the email app could not be started (exit code %2). Attach the file to an email yourself.</translation>
    </message>
</context>
<context>
    <name>CJFax</name>
    <message>
        <source>Saving the file failed</source>
        <translation>Saving the file failed</translation>
    </message>
    <message>
        <source>You do not have permission to open the file. Check its permissions.</source>
        <translation>You do not have permission to open the file. Check its permissions.</translation>
    </message>
    <message>
        <source>The file could not be saved.</source>
        <translation>The file could not be saved.</translation>
    </message>
    <message>
        <source>The fax could not be sent.</source>
        <translation>The fax could not be sent.</translation>
    </message>
    <message>
        <source>The scan is saved as %1, but it cannot be faxed: no fax sending program is installed at %2.</source>
        <translation>The scan is saved as %1, but it cannot be faxed: no fax sending program is installed at %2.</translation>
    </message>
    <message>
        <source>Scan sent to the fax program</source>
        <translation>Scan sent to the fax program</translation>
    </message>
</context>
<context>
    <name>CJFile</name>
    <message>
        <source>Scan saved</source>
        <translation>Scan saved</translation>
    </message>
    <message>
        <source>The file could not be opened.</source>
        <translation>The file could not be opened.</translation>
    </message>
    <message>
        <source>Document saved</source>
        <translation>Document saved</translation>
    </message>
    <message>
        <source>No document is open.</source>
        <translation>No document is open.</translation>
    </message>
</context>
<context>
    <name>CJHotKeyApp</name>
    <message>
        <source> uNICODE ERROR</source>
        <translation> uNICODE ERROR</translation>
    </message>
    <message>
        <source>* UNICODE translation error</source>
        <translation>* UNICODE translation error</translation>
    </message>
    <message>
        <source>uNICODE ERROR</source>
        <translation>uNICODE ERROR</translation>
    </message>
    <message>
        <source>HotKey_Q9X3 does not support this scanner.</source>
        <translation>HotKey_Q9X3 does not support this scanner.</translation>
    </message>
    <message>
        <source>HotKey_Q9X3 cannot start because its private folder %1 cannot be used. Make sure the folder belongs to you and that other users cannot open it.</source>
        <translation>HotKey_Q9X3 cannot start because its private folder %1 cannot be used. Make sure the folder belongs to you and that other users cannot open it.</translation>
    </message>
    <message>
        <source>%1; using %2 instead</source>
        <translation>%1; using %2 instead</translation>
    </message>
</context>
<context>
    <name>CJOcr</name>
    <message>
        <source>Please install an OCR program</source>
        <translation>Please install an OCR program</translation>
    </message>
    <message>
        <source>Install a recognition program, for example the package gimagereader-gtk.</source>
        <translation>Install a recognition program, for example the package gimagereader-gtk.</translation>
    </message>
    <message>
        <source>The file could not be opened. Check that it still exists.</source>
        <translation>The file could not be opened. Check that it still exists.</translation>
    </message>
    <message>
        <source>Scan sent to text recognition</source>
        <translation>Scan sent to text recognition</translation>
    </message>
</context>
<context>
    <name>CJSetAll</name>
    <message>
        <source>HotKey_Q9X3 Settings</source>
        <translation>HotKey_Q9X3 Settings</translation>
    </message>
    <message>
        <source>Scan to file</source>
        <translation>Scan to file</translation>
    </message>
    <message>
        <source>Scan to fax</source>
        <translation>Scan to fax</translation>
    </message>
    <message>
        <source>OCR</source>
        <translation>OCR</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Button functions</source>
        <translation>Button functions</translation>
    </message>
    <message>
        <source>Choose a function on the left to change how it scans and saves</source>
        <translation>Choose a function on the left to change how it scans and saves</translation>
    </message>
    <message>
        <source>Scan to app 1</source>
        <translation>Scan to app 1</translation>
    </message>
    <message>
        <source>Scan to app 2</source>
        <translation>Scan to app 2</translation>
    </message>
    <message>
        <source>Scan to email</source>
        <translation>Scan to email</translation>
    </message>
    <message>
        <source>Buttons</source>
        <comment>side button of the page that gives each scanner button its function</comment>
        <translation>Buttons</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Settings</source>
        <comment>heading of the settings window</comment>
        <translation>Settings</translation>
    </message>
</context>
<context>
    <name>CJSetting</name>
    <message>
        <source>Two buttons have the same function. Choose another function for one of them.</source>
        <translation>Two buttons have the same function. Choose another function for one of them.</translation>
    </message>
</context>
<context>
    <name>CJSmartPanel</name>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>About HotKey_Q9X3</source>
        <translation>About HotKey_Q9X3</translation>
    </message>
    <message>
        <source>Save the scanned image</source>
        <translation>Save the scanned image</translation>
    </message>
    <message>
        <source>Print the scanned image</source>
        <translation>Print the scanned image</translation>
    </message>
    <message>
        <source>Save the scanned image and open it in App 1</source>
        <translation>Save the scanned image and open it in App 1</translation>
    </message>
    <message>
        <source>Save the scanned image and open it in App 2</source>
        <translation>Save the scanned image and open it in App 2</translation>
    </message>
    <message>
        <source>Fax the scanned image</source>
        <translation>Fax the scanned image</translation>
    </message>
    <message>
        <source>Attach the scanned image to a new email</source>
        <translation>Attach the scanned image to a new email</translation>
    </message>
    <message>
        <source>Turn the scanned image into editable text</source>
        <translation>Turn the scanned image into editable text</translation>
    </message>
    <message>
        <source>Set up the functions and the scanner buttons</source>
        <translation>Set up the functions and the scanner buttons</translation>
    </message>
    <message>
        <source>HotKey_Q9X3 version 1.0
Button utility for the Pelorix Q9X3 scanner</source>
        <translation>HotKey_Q9X3 version 1.0
Button utility for the Pelorix Q9X3 scanner</translation>
    </message>
    <message>
        <source>Scanner Buttons</source>
        <translation>Scanner Buttons</translation>
    </message>
    <message>
        <source>Point to a button to see what it does</source>
        <translation>Point to a button to see what it does</translation>
    </message>
</context>
<context>
    <name>CPrinting</name>
    <message>
        <source>Error</source>
        <comment>printer list</comment>
        <translation>Error</translation>
    </message>
    <message>
        <source>Error</source>
        <comment>paper list</comment>
        <translation>Error</translation>
    </message>
    <message>
        <source>No printer is set up. Add a printer in the system&apos;s printer settings.</source>
        <translation>No printer is set up. Add a printer in the system&apos;s printer settings.</translation>
    </message>
    <message>
        <source>The printer is not ready. Check that it is on and connected.</source>
        <translation>The printer is not ready. Check that it is on and connected.</translation>
    </message>
</context>
<context>
    <name>CProfilePage</name>
    <message>
        <source>Please enter a whole number from 0 to 100.</source>
        <translation>Please enter a whole number from 0 to 100.</translation>
    </message>
    <message>
        <source>Please enter a file name and a folder...</source>
        <translation>Please enter a file name and a folder...</translation>
    </message>
    <message>
        <source>Choose a folder:</source>
        <translation>Choose a folder:</translation>
    </message>
    <message>
        <source>%1 in %2</source>
        <translation>%1 in %2</translation>
    </message>
    <message>
        <source>A folder that does not start with / lies in your home folder; ~ stands for your home folder.</source>
        <translation>A folder that does not start with / lies in your home folder; ~ stands for your home folder.</translation>
    </message>
    <message>
        <source>A folder in the path cannot be named &quot;..&quot;.</source>
        <translation>A folder in the path cannot be named &quot;..&quot;.</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>A file name cannot contain any of these characters: \ / * ? : &gt; &lt; | &quot;</source>
        <translation>A file name cannot contain any of these characters: \ / * ? : &gt; &lt; | &quot;</translation>
    </message>
    <message>
        <source>A folder name cannot contain any of these characters: \ * ? &gt; &lt; | &quot;</source>
        <translation>A folder name cannot contain any of these characters: \ * ? &gt; &lt; | &quot;</translation>
    </message>
    <message>
        <source>This function has no file type. Choose one on the function&apos;s page in Settings.</source>
        <translation>This function has no file type. Choose one on the function&apos;s page in Settings.</translation>
    </message>
    <message>
        <source>The file name &quot;%1&quot; is too long. With the number and extension added to it, a file name can be at most %2 bytes.</source>
        <translation>The file name &quot;%1&quot; is too long. With the number and extension added to it, a file name can be at most %2 bytes.</translation>
    </message>
    <message>
        <source>This file name is too long. With the number and extension added to it, a file name can be at most %1 bytes (most Chinese characters take 3 bytes).</source>
        <translation>This file name is too long. With the number and extension added to it, a file name can be at most %1 bytes (most Chinese characters take 3 bytes).</translation>
    </message>
    <message>
        <source>A document of another type is open in %1. Finish or discard it first.</source>
        <translation>A document of another type is open in %1. Finish or discard it first.</translation>
    </message>
    <message>
        <source>The document&apos;s pages cannot be kept: %1</source>
        <translation>The document&apos;s pages cannot be kept: %1</translation>
    </message>
    <message>
        <source>The page could not be added to the document: %1</source>
        <translation>The page could not be added to the document: %1</translation>
    </message>
</context>
<context>
    <name>CRegSettings</name>
    <message>
        <source>the cause is unknown</source>
        <translation>the cause is unknown</translation>
    </message>
    <message>
        <source>HotKey_Q9X3 cannot read or create its settings file %1 (%2). It uses the built-in settings, and changes are not saved.
Make sure that the folder %3 is a folder you can write to and that the settings file in it is yours and readable.</source>
        <translation>HotKey_Q9X3 cannot read or create its settings file %1 (%2). It uses the built-in settings, and changes are not saved.
Make sure that the folder %3 is a folder you can write to and that the settings file in it is yours and readable.</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Unexpected argument &apos;%1&apos;.</source>
        <translation>Unexpected argument &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>Unknown function &apos;%1&apos; for --run; one of: file, app1, app2, fax, email, copy, ocr, settings.</source>
        <translation>Unknown function &apos;%1&apos; for --run; one of: file, app1, app2, fax, email, copy, ocr, settings.</translation>
    </message>
    <message>
        <source>Try &apos;HotKey_Q9X3 --help&apos; for more information.</source>
        <translation>Try &apos;HotKey_Q9X3 --help&apos; for more information.</translation>
    </message>
    <message>
        <source>Only one of --run, --finish and --discard can be given.</source>
        <translation>Only one of --run, --finish and --discard can be given.</translation>
    </message>
</context>
<context>
    <name>DroppedPress</name>
    <message>
        <source>Another function was still running. A press while a function runs is not kept for later; press again when it has finished.</source>
        <translation>Another function was still running. A press while a function runs is not kept for later; press again when it has finished.</translation>
    </message>
    <message>
        <source>%1 was still running. A press while a function runs is not kept for later; press again when it has finished.</source>
        <translation>%1 was still running. A press while a function runs is not kept for later; press again when it has finished.</translation>
    </message>
    <message>
        <source>The settings window is open; close it and press again.</source>
        <translation>The settings window is open; close it and press again.</translation>
    </message>
    <message>
        <source>%1 was not run</source>
        <translation>%1 was not run</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <comment>the function that was not run: why</comment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>A document scanned with %1 is open. Press %1 to add a page, or end the document first: finish it with &quot;HotKey_Q9X3 --finish&quot; or discard it with &quot;HotKey_Q9X3 --discard&quot;.</source>
        <translation>A document scanned with %1 is open. Press %1 to add a page, or end the document first: finish it with &quot;HotKey_Q9X3 --finish&quot; or discard it with &quot;HotKey_Q9X3 --discard&quot;.</translation>
    </message>
</context>
<context>
    <name>ExchangeMessages</name>
    <message>
        <source>Please enter no more than %1 characters.</source>
        <translation>Please enter no more than %1 characters.</translation>
    </message>
    <message>
        <source>Please enter a whole number.</source>
        <translation>Please enter a whole number.</translation>
    </message>
    <message>
        <source>Please enter a whole number between %1 and %2.</source>
        <translation>Please enter a whole number between %1 and %2.</translation>
    </message>
</context>
<context>
    <name>Function</name>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Fax</source>
        <translation>Fax</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>OCR</source>
        <translation>OCR</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>App 1</source>
        <translation>App 1</translation>
    </message>
    <message>
        <source>App 2</source>
        <translation>App 2</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Email</translation>
    </message>
</context>
<context>
    <name>OpenDocument</name>
    <message>
        <source>A document of %1 pages scanned with %2 was not finished. Finish it now?

Yes: write it and hand it on. No: discard its pages. Cancel: keep it and add pages with the %2 button.</source>
        <translation>A document of %1 pages scanned with %2 was not finished. Finish it now?

Yes: write it and hand it on. No: discard its pages. Cancel: keep it and add pages with the %2 button.</translation>
    </message>
    <message>
        <source>A document is waiting</source>
        <translation>A document is waiting</translation>
    </message>
    <message>
        <source>%1 pages scanned with %2 were not finished. Press the %2 button to add a page; finish the document with &quot;HotKey_Q9X3 --finish&quot; or discard it with &quot;HotKey_Q9X3 --discard&quot;.</source>
        <translation>%1 pages scanned with %2 were not finished. Press the %2 button to add a page; finish the document with &quot;HotKey_Q9X3 --finish&quot; or discard it with &quot;HotKey_Q9X3 --discard&quot;.</translation>
    </message>
</context>
<context>
    <name>OutputNaming</name>
    <message>
        <source>%1 does not exist. Create it?</source>
        <translation>%1 does not exist. Create it?</translation>
    </message>
    <message>
        <source>The file cannot be opened, or you do not have permission to use it. Check the folder and its permissions.</source>
        <translation>The file cannot be opened, or you do not have permission to use it. Check the folder and its permissions.</translation>
    </message>
    <message>
        <source>The folder %1 cannot be used: %2</source>
        <translation>The folder %1 cannot be used: %2</translation>
    </message>
</context>
<context>
    <name>PageCaptions</name>
    <message>
        <source>Copy: print the scanned image</source>
        <translation>Copy: print the scanned image</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>−100 to 100</source>
        <translation>−100 to 100</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Scaling</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Paper size</source>
        <translation>Paper size</translation>
    </message>
    <message>
        <source>Copies</source>
        <translation>Copies</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>Printer</translation>
    </message>
    <message>
        <source>Print quality</source>
        <translation>Print quality</translation>
    </message>
    <message>
        <source>Print mode</source>
        <translation>Print mode</translation>
    </message>
    <message>
        <source>File: save the scanned image</source>
        <translation>File: save the scanned image</translation>
    </message>
    <message>
        <source>Open the folder after scanning</source>
        <translation>Open the folder after scanning</translation>
    </message>
    <message>
        <source>Scanner</source>
        <translation>Scanner</translation>
    </message>
    <message>
        <source>Scan mode</source>
        <translation>Scan mode</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>Scan area</source>
        <translation>Scan area</translation>
    </message>
    <message>
        <source>Save the scanned image</source>
        <translation>Save the scanned image</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>File type</source>
        <translation>File type</translation>
    </message>
    <message>
        <source>Buttons: choose a function for each scanner button</source>
        <translation>Buttons: choose a function for each scanner button</translation>
    </message>
    <message>
        <source>OCR button</source>
        <translation>OCR button</translation>
    </message>
    <message>
        <source>Copy button</source>
        <translation>Copy button</translation>
    </message>
    <message>
        <source>Scan button</source>
        <translation>Scan button</translation>
    </message>
    <message>
        <source>Each button takes one function, and no two buttons take the same one</source>
        <translation>Each button takes one function, and no two buttons take the same one</translation>
    </message>
    <message>
        <source>Open with</source>
        <translation>Open with</translation>
    </message>
    <message>
        <source>App 2: save the scanned image and open it in an app you choose</source>
        <translation>App 2: save the scanned image and open it in an app you choose</translation>
    </message>
    <message>
        <source>App 1: save the scanned image and open it in an app you choose</source>
        <translation>App 1: save the scanned image and open it in an app you choose</translation>
    </message>
    <message>
        <source>Fit to page</source>
        <translation>Fit to page</translation>
    </message>
    <message>
        <source>Print Settings</source>
        <translation>Print Settings</translation>
    </message>
    <message>
        <source>Email: attach the scanned image to a new email</source>
        <translation>Email: attach the scanned image to a new email</translation>
    </message>
    <message>
        <source>Fax: send the scanned image as a fax</source>
        <translation>Fax: send the scanned image as a fax</translation>
    </message>
    <message>
        <source>OCR: turn the scanned image into editable text</source>
        <translation>OCR: turn the scanned image into editable text</translation>
    </message>
    <message>
        <source>Scan Settings</source>
        <translation>Scan Settings</translation>
    </message>
    <message>
        <source>JPEG quality</source>
        <translation>JPEG quality</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>Scanner Buttons</source>
        <translation>Scanner Buttons</translation>
    </message>
    <message>
        <source>Email button</source>
        <translation>Email button</translation>
    </message>
    <message>
        <source>Collect the pages of a document (Pdf, Tif)</source>
        <translation>Collect the pages of a document (Pdf, Tif)</translation>
    </message>
    <message>
        <source>Collect the pages of a document (faxed as one PDF)</source>
        <translation>Collect the pages of a document (faxed as one PDF)</translation>
    </message>
    <message>
        <source>Collect the pages of a document (Tif)</source>
        <translation>Collect the pages of a document (Tif)</translation>
    </message>
</context>
<context>
    <name>Parser</name>
    <message>
        <source>Show this help and exit.</source>
        <translation>Show this help and exit.</translation>
    </message>
    <message>
        <source>Show version information and exit.</source>
        <translation>Show version information and exit.</translation>
    </message>
    <message>
        <source>Run a function as if its scanner button were pressed (through the panel if it is running): file, app1, app2, fax, email, copy, ocr or settings.</source>
        <translation>Run a function as if its scanner button were pressed (through the panel if it is running): file, app1, app2, fax, email, copy, ocr or settings.</translation>
    </message>
    <message>
        <source>Button utility for the Pelorix Q9X3 scanner.</source>
        <translation>Button utility for the Pelorix Q9X3 scanner.</translation>
    </message>
    <message>
        <source>Finishes the open document of many pages: writes it and hands it on as its function does.</source>
        <translation>Finishes the open document of many pages: writes it and hands it on as its function does.</translation>
    </message>
    <message>
        <source>Discards the open document of many pages and its pages.</source>
        <translation>Discards the open document of many pages and its pages.</translation>
    </message>
</context>
<context>
    <name>ProfileControls</name>
    <message>
        <source>Black and white</source>
        <translation>Black and white</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>Greyscale</source>
        <translation>Greyscale</translation>
    </message>
</context>
<context>
    <name>QtPrintSystem</name>
    <message>
        <source>The printer name is not valid.</source>
        <translation>The printer name is not valid.</translation>
    </message>
</context>
<context>
    <name>SendFax</name>
    <message>
        <source>No fax queue</source>
        <translation>No fax queue</translation>
    </message>
    <message>
        <source>Send fax</source>
        <translation>Send fax</translation>
    </message>
    <message>
        <source>Fax queue</source>
        <translation>Fax queue</translation>
    </message>
    <message>
        <source>Fax number</source>
        <translation>Fax number</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Fax not sent</source>
        <translation>Fax not sent</translation>
    </message>
    <message>
        <source>Nothing to fax</source>
        <translation>Nothing to fax</translation>
    </message>
    <message>
        <source>The scanned image to fax, %1, was not found.</source>
        <translation>The scanned image to fax, %1, was not found.</translation>
    </message>
    <message>
        <source>No fax queue is set up. Add your fax modem or fax-capable printer as a fax queue in the printer settings (for example with the hplip package and its hpfax backend), then press the Fax button again.</source>
        <translation>No fax queue is set up. Add your fax modem or fax-capable printer as a fax queue in the printer settings (for example with the hplip package and its hpfax backend), then press the Fax button again.</translation>
    </message>
    <message>
        <source>The fax queue %1 refused the fax: %2</source>
        <translation>The fax queue %1 refused the fax: %2</translation>
    </message>
</context>
<context>
    <name>UserText</name>
    <message>
        <source>There is no image.</source>
        <translation>There is no image.</translation>
    </message>
    <message>
        <source>Out of memory</source>
        <translation>Out of memory</translation>
    </message>
    <message>
        <source>There is no image to save.</source>
        <translation>There is no image to save.</translation>
    </message>
    <message>
        <source>Unsupported bits per pixel: %1</source>
        <translation>Unsupported bits per pixel: %1</translation>
    </message>
    <message>
        <source>Unknown file type code %1</source>
        <translation>Unknown file type code %1</translation>
    </message>
    <message>
        <source>the page has already ended</source>
        <translation>the page has already ended</translation>
    </message>
    <message>
        <source>the scanner sent %1-bit samples</source>
        <translation>the scanner sent %1-bit samples</translation>
    </message>
    <message>
        <source>the scanner sent an empty page</source>
        <translation>the scanner sent an empty page</translation>
    </message>
    <message>
        <source>the scanner&apos;s line length does not fit its width</source>
        <translation>the scanner&apos;s line length does not fit its width</translation>
    </message>
    <message>
        <source>the page is too large to hold in memory</source>
        <translation>the page is too large to hold in memory</translation>
    </message>
    <message>
        <source>the scanner&apos;s frames do not belong to one page</source>
        <translation>the scanner&apos;s frames do not belong to one page</translation>
    </message>
    <message>
        <source>the scanner sent no image data</source>
        <translation>the scanner sent no image data</translation>
    </message>
    <message>
        <source>The page cannot be shared.</source>
        <translation>The page cannot be shared.</translation>
    </message>
    <message>
        <source>The scanner stopped responding: nothing came from it for %1 seconds.</source>
        <translation>The scanner stopped responding: nothing came from it for %1 seconds.</translation>
    </message>
    <message>
        <source>The scanner program cannot be started (error %1 of the system).</source>
        <translation>The scanner program cannot be started (error %1 of the system).</translation>
    </message>
    <message>
        <source>The page cannot be shared (error %1 of the system).</source>
        <translation>The page cannot be shared (error %1 of the system).</translation>
    </message>
    <message>
        <source>The scanner program %1 could not be started (error %2 of the system).</source>
        <translation>The scanner program %1 could not be started (error %2 of the system).</translation>
    </message>
    <message>
        <source>The scanner&apos;s driver ended unexpectedly (signal %1).</source>
        <translation>The scanner&apos;s driver ended unexpectedly (signal %1).</translation>
    </message>
    <message>
        <source>The scanner&apos;s driver ended unexpectedly (exit code %1).</source>
        <translation>The scanner&apos;s driver ended unexpectedly (exit code %1).</translation>
    </message>
    <message>
        <source>The scanner&apos;s driver ended unexpectedly (status %1).</source>
        <translation>The scanner&apos;s driver ended unexpectedly (status %1).</translation>
    </message>
    <message>
        <source>Device busy</source>
        <translation>Device busy</translation>
    </message>
    <message>
        <source>Document feeder jammed</source>
        <translation>Document feeder jammed</translation>
    </message>
    <message>
        <source>Document feeder out of documents</source>
        <translation>Document feeder out of documents</translation>
    </message>
    <message>
        <source>Scanner cover is open</source>
        <translation>Scanner cover is open</translation>
    </message>
    <message>
        <source>Error during device I/O</source>
        <translation>Error during device I/O</translation>
    </message>
    <message>
        <source>The scanner reported status %1.</source>
        <translation>The scanner reported status %1.</translation>
    </message>
    <message>
        <source>The scanner has no setting %1.</source>
        <translation>The scanner has no setting %1.</translation>
    </message>
    <message>
        <source>The scanner refused the setting %1.</source>
        <translation>The scanner refused the setting %1.</translation>
    </message>
    <message>
        <source>The scanner interface could not be started.</source>
        <translation>The scanner interface could not be started.</translation>
    </message>
    <message>
        <source>No scanner was found. Check that the scanner is connected and switched on.</source>
        <translation>No scanner was found. Check that the scanner is connected and switched on.</translation>
    </message>
    <message>
        <source>The scanner sent a kind of image this program cannot read.</source>
        <translation>The scanner sent a kind of image this program cannot read.</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1: not a directory</source>
        <translation>%1: not a directory</translation>
    </message>
    <message>
        <source>%1: owned by another user</source>
        <translation>%1: owned by another user</translation>
    </message>
    <message>
        <source>%1: open to other users</source>
        <translation>%1: open to other users</translation>
    </message>
    <message>
        <source>%1: its parent folder cannot be made</source>
        <translation>%1: its parent folder cannot be made</translation>
    </message>
    <message>
        <source>Operation not supported</source>
        <translation>Operation not supported</translation>
    </message>
    <message>
        <source>Operation was cancelled</source>
        <translation>Operation was cancelled</translation>
    </message>
    <message>
        <source>Invalid argument</source>
        <translation>Invalid argument</translation>
    </message>
    <message>
        <source>End of file reached</source>
        <translation>End of file reached</translation>
    </message>
    <message>
        <source>Access to resource has been denied</source>
        <translation>Access to resource has been denied</translation>
    </message>
    <message>
        <source>the scanner sent a kind of image this program cannot read</source>
        <translation>the scanner sent a kind of image this program cannot read</translation>
    </message>
    <message>
        <source>The scanner&apos;s driver sent a report the program cannot accept; the scan was stopped.</source>
        <translation>The scanner&apos;s driver sent a report the program cannot accept; the scan was stopped.</translation>
    </message>
    <message>
        <source>%1: too long for the instance socket (at most %2 bytes)</source>
        <translation>%1: too long for the instance socket (at most %2 bytes)</translation>
    </message>
</context>
<context>
    <name>hotkey-monitor</name>
    <message>
        <source>hotkey-monitor: cannot start %1</source>
        <translation>hotkey-monitor: cannot start %1</translation>
    </message>
    <message>
        <source>hotkey-monitor: the system bus refuses the name %1 (%2). Install %1.conf in the bus&apos;s policy folder (/usr/share/dbus-1/system.d).</source>
        <translation>hotkey-monitor: the system bus refuses the name %1 (%2). Install %1.conf in the bus&apos;s policy folder (/usr/share/dbus-1/system.d).</translation>
    </message>
    <message>
        <source>hotkey-monitor: press from uid %1 ignored</source>
        <translation>hotkey-monitor: press from uid %1 ignored</translation>
    </message>
    <message>
        <source>hotkey-monitor: no desktop session&apos;s monitor is on the system bus</source>
        <translation>hotkey-monitor: no desktop session&apos;s monitor is on the system bus</translation>
    </message>
    <message>
        <source>hotkey-monitor: the monitor %1 of uid %2 is not the seat&apos;s; not asked</source>
        <translation>hotkey-monitor: the monitor %1 of uid %2 is not the seat&apos;s; not asked</translation>
    </message>
    <message>
        <source>hotkey-monitor: the system bus lets only root and the users named in %1.conf hand presses over (%2)</source>
        <translation>hotkey-monitor: the system bus lets only root and the users named in %1.conf hand presses over (%2)</translation>
    </message>
    <message>
        <source>hotkey-monitor: the monitor %1 did not take the press: %2</source>
        <translation>hotkey-monitor: the monitor %1 did not take the press: %2</translation>
    </message>
    <message>
        <source>hotkey-monitor: the function of %1 has not ended in time</source>
        <translation>hotkey-monitor: the function of %1 has not ended in time</translation>
    </message>
    <message>
        <source>hotkey-monitor: reading the buttons of %1</source>
        <translation>hotkey-monitor: reading the buttons of %1</translation>
    </message>
    <message>
        <source>hotkey-monitor: no private runtime folder</source>
        <translation>hotkey-monitor: no private runtime folder</translation>
    </message>
    <message>
        <source>on</source>
        <translation>on</translation>
    </message>
    <message>
        <source>off</source>
        <translation>off</translation>
    </message>
    <message>
        <source>hotkey-monitor: watching the buttons (scanbd hand-over %1, sensors %2)</source>
        <translation>hotkey-monitor: watching the buttons (scanbd hand-over %1, sensors %2)</translation>
    </message>
    <message>
        <source>Starts HotKey_Q9X3 when a button of the scanner is pressed.</source>
        <translation>Starts HotKey_Q9X3 when a button of the scanner is pressed.</translation>
    </message>
    <message>
        <source>From a scanbd action script: hand SCANBD_ACTION to the desktop session and wait for the scan.</source>
        <translation>From a scanbd action script: hand SCANBD_ACTION to the desktop session and wait for the scan.</translation>
    </message>
    <message>
        <source>Longest wait for the scan, in seconds.</source>
        <translation>Longest wait for the scan, in seconds.</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>seconds</translation>
    </message>
    <message>
        <source>Longest wait for a desktop session to take the press, in seconds.</source>
        <translation>Longest wait for a desktop session to take the press, in seconds.</translation>
    </message>
    <message>
        <source>The program to start (default: HotKey_Q9X3 beside the monitor, else on PATH).</source>
        <translation>The program to start (default: HotKey_Q9X3 beside the monitor, else on PATH).</translation>
    </message>
    <message>
        <source>path</source>
        <translation>path</translation>
    </message>
    <message>
        <source>hotkey-monitor: the monitor %1 left before the end of the scan (%2)</source>
        <translation>hotkey-monitor: the monitor %1 left before the end of the scan (%2)</translation>
    </message>
    <message>
        <source>hotkey-monitor: no monitor holds the press of %1 any more</source>
        <translation>hotkey-monitor: no monitor holds the press of %1 any more</translation>
    </message>
    <message>
        <source>hotkey-monitor: --%1 %2 is no number of seconds; using %3</source>
        <translation>hotkey-monitor: --%1 %2 is no number of seconds; using %3</translation>
    </message>
</context>
<context>
    <name>hotkey-ocr</name>
    <message>
        <source>usage: hotkey-ocr IMAGE [--no-open]</source>
        <translation>usage: hotkey-ocr IMAGE [--no-open]</translation>
    </message>
    <message>
        <source>There is no image %1.</source>
        <translation>There is no image %1.</translation>
    </message>
    <message>
        <source>%1 is not an image.</source>
        <translation>%1 is not an image.</translation>
    </message>
    <message>
        <source>There is no recognition data for %1. Install the packages tesseract-ocr-eng and tesseract-ocr-chi-sim.</source>
        <translation>There is no recognition data for %1. Install the packages tesseract-ocr-eng and tesseract-ocr-chi-sim.</translation>
    </message>
    <message>
        <source>The text of %1 could not be recognised.</source>
        <translation>The text of %1 could not be recognised.</translation>
    </message>
    <message>
        <source>Cannot write beside %1: %2</source>
        <translation>Cannot write beside %1: %2</translation>
    </message>
    <message>
        <source>Cannot save the PDF of %1: %2</source>
        <translation>Cannot save the PDF of %1: %2</translation>
    </message>
    <message>
        <source>Cannot save the text of %1: %2</source>
        <translation>Cannot save the text of %1: %2</translation>
    </message>
</context>
<context>
    <name>platform::ErrorText</name>
    <message>
        <source>permission denied</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>it does not exist</source>
        <translation>it does not exist</translation>
    </message>
    <message>
        <source>a part of its path is a file, not a folder</source>
        <translation>a part of its path is a file, not a folder</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>its path holds a loop of symbolic links</source>
        <translation>its path holds a loop of symbolic links</translation>
    </message>
    <message>
        <source>no space left on the disk</source>
        <translation>no space left on the disk</translation>
    </message>
    <message>
        <source>the disk is read-only</source>
        <translation>the disk is read-only</translation>
    </message>
    <message>
        <source>the name is too long</source>
        <translation>the name is too long</translation>
    </message>
    <message>
        <source>the disk reported an error</source>
        <translation>the disk reported an error</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>out of memory</translation>
    </message>
    <message>
        <source>too many open files</source>
        <translation>too many open files</translation>
    </message>
    <message>
        <source>it is locked by another program</source>
        <translation>it is locked by another program</translation>
    </message>
    <message>
        <source>error %1 of the system</source>
        <translation>error %1 of the system</translation>
    </message>
</context>
<context>
    <name>platform::Notifications</name>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Show in folder</source>
        <translation>Show in folder</translation>
    </message>
</context>
<context>
    <name>platform::RegistryFile</name>
    <message>
        <source>The settings file %1 cannot be read, and it cannot be moved aside. The built-in settings are used, and changes are not saved. Move or remove the file to make a new one.</source>
        <translation>The settings file %1 cannot be read, and it cannot be moved aside. The built-in settings are used, and changes are not saved. Move or remove the file to make a new one.</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read, so it was kept as %2 and the built-in settings are used. Choose your settings again in the settings window.</source>
        <translation>The settings file %1 cannot be read, so it was kept as %2 and the built-in settings are used. Choose your settings again in the settings window.</translation>
    </message>
</context>
<context>
    <name>platform::SingleInstance</name>
    <message>
        <source>the running instance did not answer</source>
        <translation>the running instance did not answer</translation>
    </message>
</context>
<context>
    <name>profiles::DocumentWindow</name>
    <message>
        <source>Document being scanned</source>
        <translation>Document being scanned</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Pages</translation>
    </message>
    <message>
        <source>Drag a page to move it; the buttons below turn, move or delete the selected page.</source>
        <translation>Drag a page to move it; the buttons below turn, move or delete the selected page.</translation>
    </message>
    <message>
        <source>Turn &amp;left</source>
        <translation>Turn &amp;left</translation>
    </message>
    <message>
        <source>Turn &amp;right</source>
        <translation>Turn &amp;right</translation>
    </message>
    <message>
        <source>Move &amp;earlier</source>
        <translation>Move &amp;earlier</translation>
    </message>
    <message>
        <source>Move la&amp;ter</source>
        <translation>Move la&amp;ter</translation>
    </message>
    <message>
        <source>Delete &amp;page</source>
        <translation>Delete &amp;page</translation>
    </message>
    <message>
        <source>&amp;Scan next page</source>
        <translation>&amp;Scan next page</translation>
    </message>
    <message>
        <source>&amp;Finish</source>
        <translation>&amp;Finish</translation>
    </message>
    <message>
        <source>&amp;Discard</source>
        <translation>&amp;Discard</translation>
    </message>
    <message>
        <source>Page %1</source>
        <translation>Page %1</translation>
    </message>
    <message>
        <source>Pages: %1</source>
        <translation>Pages: %1</translation>
    </message>
    <message>
        <source>The document&apos;s pages could not be changed: %1</source>
        <translation>The document&apos;s pages could not be changed: %1</translation>
    </message>
    <message>
        <source>Discard this document and its %1 pages?</source>
        <translation>Discard this document and its %1 pages?</translation>
    </message>
</context>
<context>
    <name>profiles::OutputCommit</name>
    <message>
        <source>The temporary scan %1 could not be written: %2</source>
        <translation>The temporary scan %1 could not be written: %2</translation>
    </message>
    <message>
        <source>The cause is unknown.</source>
        <translation>The cause is unknown.</translation>
    </message>
    <message>
        <source>The scan could not be saved as %1.
%2</source>
        <translation>The scan could not be saved as %1.
%2</translation>
    </message>
</context>
<context>
    <name>profiles::OutputNaming</name>
    <message>
        <source>The folder %1 holds too many numbered files named like %2: no further number fits in a file name. Choose another file name or folder.</source>
        <translation>The folder %1 holds too many numbered files named like %2: no further number fits in a file name. Choose another file name or folder.</translation>
    </message>
</context>
<context>
    <name>profiles::ScanProgressDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Scanning…</source>
        <translation>Scanning…</translation>
    </message>
    <message>
        <source>Cancelling…</source>
        <translation>Cancelling…</translation>
    </message>
</context>
</TS>
