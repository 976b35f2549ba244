<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>CJApplication</name>
    <message>
        <source>Do you want to delete this link?</source>
        <translation>Do you want to delete this link?</translation>
    </message>
    <message>
        <source>Sorry, the file could not be opened!</source>
        <translation>Sorry, the file could not be opened!</translation>
    </message>
    <message>
        <source>Delete link</source>
        <translation>Delete link</translation>
    </message>
    <message>
        <source>Set link</source>
        <translation>Set link</translation>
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
        <source>Please enter a valid number of copies, from 1 to 99...</source>
        <translation>Please enter a valid number of copies, from 1 to 99...</translation>
    </message>
    <message>
        <source>Please install a printer driver...</source>
        <translation>Please install a printer driver...</translation>
    </message>
    <message>
        <source>Printing did not succeed...</source>
        <translation>Printing did not succeed...</translation>
    </message>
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
        <source>No print service is running, so no printer can be used. Install the package cups and start it.</source>
        <translation>No print service is running, so no printer can be used. Install the package cups and start it.</translation>
    </message>
    <message>
        <source>The print service stopped: the copy was not printed. Start the print service (package cups) and try again.</source>
        <translation>The print service stopped: the copy was not printed. Start the print service (package cups) and try again.</translation>
    </message>
    <message>
        <source>The printer %1 does not accept jobs now: the copy was not printed. Let it accept jobs again (cupsenable %1, cupsaccept %1) or choose another printer.</source>
        <translation>The printer %1 does not accept jobs now: the copy was not printed. Let it accept jobs again (cupsenable %1, cupsaccept %1) or choose another printer.</translation>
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
        <source>Scan handed to the mail client</source>
        <translation>Scan handed to the mail client</translation>
    </message>
    <message>
        <source>The mail client did not take the scan</source>
        <translation>The mail client did not take the scan</translation>
    </message>
    <message>
        <source>%1 is saved; the mail hand-off ended with code %2.</source>
        <translation>%1 is saved; the mail hand-off ended with code %2.</translation>
    </message>
</context>
<context>
    <name>CJFax</name>
    <message>
        <source>No permission to open the file, please check!</source>
        <translation>No permission to open the file, please check!</translation>
    </message>
    <message>
        <source>Saving the file failed....</source>
        <translation>Saving the file failed....</translation>
    </message>
    <message>
        <source>Saving the file failed</source>
        <translation>Saving the file failed</translation>
    </message>
    <message>
        <source>Sending the fax failed!</source>
        <translation>Sending the fax failed!</translation>
    </message>
    <message>
        <source>The scan is saved as %1, but no fax program is installed to send it. A fax sending program belongs at %2.</source>
        <translation>The scan is saved as %1, but no fax program is installed to send it. A fax sending program belongs at %2.</translation>
    </message>
    <message>
        <source>Scan handed to the fax program</source>
        <translation>Scan handed to the fax program</translation>
    </message>
</context>
<context>
    <name>CJFile</name>
    <message>
        <source>Sorry, the file could not be opened!</source>
        <translation>Sorry, the file could not be opened!</translation>
    </message>
    <message>
        <source>Scan saved</source>
        <translation>Scan saved</translation>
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
        <source>This program does not work with this device, please check!</source>
        <translation>This program does not work with this device, please check!</translation>
    </message>
    <message>
        <source>HotKey_Q9X3 cannot start: its private folder cannot be used (%1). The folder must belong to you and be closed to other users.</source>
        <translation>HotKey_Q9X3 cannot start: its private folder cannot be used (%1). The folder must belong to you and be closed to other users.</translation>
    </message>
</context>
<context>
    <name>CJOcr</name>
    <message>
        <source>Please install an OCR program</source>
        <translation>Please install an OCR program</translation>
    </message>
    <message>
        <source>Cannot open the file, please check!</source>
        <translation>Cannot open the file, please check!</translation>
    </message>
    <message>
        <source>Install a recognition program, for example the package gimagereader-gtk.</source>
        <translation>Install a recognition program, for example the package gimagereader-gtk.</translation>
    </message>
    <message>
        <source>Scan handed to text recognition</source>
        <translation>Scan handed to text recognition</translation>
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
        <source>Scan to program 1</source>
        <translation>Scan to program 1</translation>
    </message>
    <message>
        <source>Scan to program 2</source>
        <translation>Scan to program 2</translation>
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
        <source>Scan to e-mail</source>
        <translation>Scan to e-mail</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Defaults</translation>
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
</context>
<context>
    <name>CJSetting</name>
    <message>
        <source>Note: each button takes one function, and no function serves two buttons; please choose again!</source>
        <translation>Note: each button takes one function, and no function serves two buttons; please choose again!</translation>
    </message>
</context>
<context>
    <name>CJSmartPanel</name>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>HotKey_Q9X3 version 1.0
The button program of the Pelorix Q9X3 scanner</source>
        <translation>HotKey_Q9X3 version 1.0
The button program of the Pelorix Q9X3 scanner</translation>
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
        <source>Save the scanned image and open it with application 1</source>
        <translation>Save the scanned image and open it with application 1</translation>
    </message>
    <message>
        <source>Save the scanned image and open it with application 2</source>
        <translation>Save the scanned image and open it with application 2</translation>
    </message>
    <message>
        <source>Send the saved scan with the fax function</source>
        <translation>Send the saved scan with the fax function</translation>
    </message>
    <message>
        <source>Send the scanned image with the mail program</source>
        <translation>Send the scanned image with the mail program</translation>
    </message>
    <message>
        <source>Edit the scanned image with the OCR program</source>
        <translation>Edit the scanned image with the OCR program</translation>
    </message>
    <message>
        <source>Print the scanned image</source>
        <translation>Print the scanned image</translation>
    </message>
    <message>
        <source>Panel settings</source>
        <translation>Panel settings</translation>
    </message>
    <message>
        <source>Scanner buttons</source>
        <translation>Scanner buttons</translation>
    </message>
    <message>
        <source>Point at a button to see here what it does</source>
        <translation>Point at a button to see here what it does</translation>
    </message>
</context>
<context>
    <name>CPrinting</name>
    <message>
        <source>No printer driver is installed!</source>
        <translation>No printer driver is installed!</translation>
    </message>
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
        <source>The printer is not ready, please check it!</source>
        <translation>The printer is not ready, please check it!</translation>
    </message>
</context>
<context>
    <name>CProfilePage</name>
    <message>
        <source>A file name cannot contain these characters: \/*?:&gt;&lt;|&quot; .</source>
        <translation>A file name cannot contain these characters: \/*?:&gt;&lt;|&quot; .</translation>
    </message>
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
        <source>A folder name cannot contain these characters: \*?&gt;&lt;|&quot; .</source>
        <translation>A folder name cannot contain these characters: \*?&gt;&lt;|&quot; .</translation>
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
        <source>No file type is chosen for this function. Choose one on its page of the settings window.</source>
        <translation>No file type is chosen for this function. Choose one on its page of the settings window.</translation>
    </message>
    <message>
        <source>The file name &quot;%1&quot; is too long: with its number and extension a file name can have at most %2 bytes.</source>
        <translation>The file name &quot;%1&quot; is too long: with its number and extension a file name can have at most %2 bytes.</translation>
    </message>
    <message>
        <source>This file name is too long: with its number and extension a file name can have at most %1 bytes (a Chinese character takes 3).</source>
        <translation>This file name is too long: with its number and extension a file name can have at most %1 bytes (a Chinese character takes 3).</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Folder</translation>
    </message>
</context>
<context>
    <name>CRegSettings</name>
    <message>
        <source>System Error</source>
        <translation>System Error</translation>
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
        <source>Application 1</source>
        <translation>Application 1</translation>
    </message>
    <message>
        <source>Application 2</source>
        <translation>Application 2</translation>
    </message>
    <message>
        <source>Fax</source>
        <translation>Fax</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>E-mail</translation>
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
</context>
<context>
    <name>OutputNaming</name>
    <message>
        <source>Cannot open the file, or no permission to use it, please check!</source>
        <translation>Cannot open the file, or no permission to use it, please check!</translation>
    </message>
    <message>
        <source>%1 does not exist. Create it?</source>
        <translation>%1 does not exist. Create it?</translation>
    </message>
</context>
<context>
    <name>PageCaptions</name>
    <message>
        <source>Link the scanned image to</source>
        <translation>Link the scanned image to</translation>
    </message>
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
        <source>Fit to page size</source>
        <translation>Fit to page size</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Printer settings</source>
        <translation>Printer settings</translation>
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
        <source>E-mail: send the scanned image with the mail program</source>
        <translation>E-mail: send the scanned image with the mail program</translation>
    </message>
    <message>
        <source>Fax: send the saved scan with the fax function</source>
        <translation>Fax: send the saved scan with the fax function</translation>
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
        <source>Text recognition: edit the scanned image with the OCR program</source>
        <translation>Text recognition: edit the scanned image with the OCR program</translation>
    </message>
    <message>
        <source>Scan settings</source>
        <translation>Scan settings</translation>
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
        <source>Compression</source>
        <translation>Compression</translation>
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
        <source>Scanner buttons</source>
        <translation>Scanner buttons</translation>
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
        <source>E-mail button</source>
        <translation>E-mail button</translation>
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
        <source>Program 2: save the scanned image and open it in a chosen program</source>
        <translation>Program 2: save the scanned image and open it in a chosen program</translation>
    </message>
    <message>
        <source>Program 1: save the scanned image and open it in a chosen program</source>
        <translation>Program 1: save the scanned image and open it in a chosen program</translation>
    </message>
    <message>
        <source>Collect the pages of a document (Pdf, Tif)</source>
        <translation>Collect the pages of a document (Pdf, Tif)</translation>
    </message>
</context>
<context>
    <name>Parser</name>
    <message>
        <source>Shows this help and ends.</source>
        <translation>Shows this help and ends.</translation>
    </message>
    <message>
        <source>Shows the version and ends.</source>
        <translation>Shows the version and ends.</translation>
    </message>
    <message>
        <source>Runs one function as a scanner button set to it would, through the running panel when there is one: file, app1, app2, fax, email, copy, ocr or settings.</source>
        <translation>Runs one function as a scanner button set to it would, through the running panel when there is one: file, app1, app2, fax, email, copy, ocr or settings.</translation>
    </message>
    <message>
        <source>The button utility of the Pelorix Q9X3 scanner.</source>
        <translation>The button utility of the Pelorix Q9X3 scanner.</translation>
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
        <source>No fax scan</source>
        <translation>No fax scan</translation>
    </message>
    <message>
        <source>There is no fax scan to send (%1).</source>
        <translation>There is no fax scan to send (%1).</translation>
    </message>
    <message>
        <source>No fax queue</source>
        <translation>No fax queue</translation>
    </message>
    <message>
        <source>No fax queue is set up. Add your fax modem or fax-capable printer as a fax queue in the printer settings (for example with the package hplip and its hpfax backend), then press Fax again.</source>
        <translation>No fax queue is set up. Add your fax modem or fax-capable printer as a fax queue in the printer settings (for example with the package hplip and its hpfax backend), then press Fax again.</translation>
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
        <source>The fax queue %1 did not take the fax: %2</source>
        <translation>The fax queue %1 did not take the fax: %2</translation>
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
        <source>Scanning...</source>
        <translation>Scanning...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation>Cancelling...</translation>
    </message>
</context>
</TS>
