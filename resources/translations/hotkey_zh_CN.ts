<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CJApplication</name>
    <message>
        <source>Do you want to delete this link?</source>
        <translation>你想删除此链接吗?</translation>
    </message>
    <message>
        <source>Sorry, the file could not be opened!</source>
        <translation>对不起，打开文件错误!</translation>
    </message>
    <message>
        <source>Delete link</source>
        <translation>删除链接</translation>
    </message>
    <message>
        <source>Set link</source>
        <translation>设置</translation>
    </message>
</context>
<context>
    <name>CJApplicationPage</name>
    <message>
        <source>Scan opened</source>
        <translation>扫描图像已打开</translation>
    </message>
    <message>
        <source>Scan saved</source>
        <translation>扫描图像已保存</translation>
    </message>
</context>
<context>
    <name>CJCopy</name>
    <message>
        <source>Please enter a valid number of copies, from 1 to 99...</source>
        <translation>请输入正确的打印份数,从1到99...</translation>
    </message>
    <message>
        <source>Please install a printer driver...</source>
        <translation>请安装打印驱动程序...</translation>
    </message>
    <message>
        <source>Printing did not succeed...</source>
        <translation>打印没成功...</translation>
    </message>
    <message>
        <source>Best</source>
        <translation>最佳</translation>
    </message>
    <message>
        <source>Good</source>
        <translation>较好</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>一般</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>快速</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>彩色</translation>
    </message>
    <message>
        <source>Black and white</source>
        <translation>黑白</translation>
    </message>
    <message>
        <source>No print service is running, so no printer can be used. Install the package cups and start it.</source>
        <translation>没有运行打印服务，因此不能使用任何打印机。请安装软件包 cups 并启动它。</translation>
    </message>
    <message>
        <source>The print service stopped: the copy was not printed. Start the print service (package cups) and try again.</source>
        <translation>打印服务已停止：副本没有打印。请启动打印服务（软件包 cups）后重试。</translation>
    </message>
    <message>
        <source>The printer %1 does not accept jobs now: the copy was not printed. Let it accept jobs again (cupsenable %1, cupsaccept %1) or choose another printer.</source>
        <translation>打印机 %1 现在不接受作业：副本没有打印。请让它重新接受作业（cupsenable %1，cupsaccept %1），或选择其他打印机。</translation>
    </message>
    <message>
        <source>The printer %1 chosen for copies is no longer installed, so nothing was scanned. Choose a printer on the Copy page of the settings window.</source>
        <translation>复印所选的打印机 %1 已不存在，因此没有扫描。请在设置窗口的“复印”页上选择打印机。</translation>
    </message>
</context>
<context>
    <name>CJEmail</name>
    <message>
        <source>Please install a mail client</source>
        <translation>请安装邮件客户端软件</translation>
    </message>
    <message>
        <source>Scan handed to the mail client</source>
        <translation>扫描图像已交给邮件程序</translation>
    </message>
    <message>
        <source>The mail client did not take the scan</source>
        <translation>邮件程序没有接收扫描图像</translation>
    </message>
    <message>
        <source>%1 is saved; the mail hand-off ended with code %2.</source>
        <translation>%1 已保存；交给邮件程序时结束代码为 %2。</translation>
    </message>
</context>
<context>
    <name>CJFax</name>
    <message>
        <source>No permission to open the file, please check!</source>
        <translation>无权打开文件,请检查!</translation>
    </message>
    <message>
        <source>Saving the file failed....</source>
        <translation>保存文件失败....</translation>
    </message>
    <message>
        <source>Saving the file failed</source>
        <translation>保存文件失败</translation>
    </message>
    <message>
        <source>Sending the fax failed!</source>
        <translation>发送传真失败！</translation>
    </message>
    <message>
        <source>The scan is saved as %1, but no fax program is installed to send it. A fax sending program belongs at %2.</source>
        <translation>扫描图像已保存为 %1，但没有安装发送它的传真程序。传真发送程序应位于 %2。</translation>
    </message>
    <message>
        <source>Scan handed to the fax program</source>
        <translation>扫描图像已交给传真程序</translation>
    </message>
</context>
<context>
    <name>CJFile</name>
    <message>
        <source>Sorry, the file could not be opened!</source>
        <translation>对不起，打开文件错误!</translation>
    </message>
    <message>
        <source>Scan saved</source>
        <translation>扫描图像已保存</translation>
    </message>
    <message>
        <source>A document of another type is open in %1. Finish or discard it first.</source>
        <translation>%1 中有一份其他类型的文档尚未完成。请先完成或放弃它。</translation>
    </message>
    <message>
        <source>The document&apos;s pages cannot be kept: %1</source>
        <translation>无法保存文档的页面：%1</translation>
    </message>
    <message>
        <source>The page could not be added to the document: %1</source>
        <translation>无法将此页加入文档：%1</translation>
    </message>
    <message>
        <source>Document saved</source>
        <translation>文档已保存</translation>
    </message>
    <message>
        <source>No document is open.</source>
        <translation>没有打开的文档。</translation>
    </message>
</context>
<context>
    <name>CJHotKeyApp</name>
    <message>
        <source>This program does not work with this device, please check!</source>
        <translation>此应用程序和此设备不兼容,请确认!</translation>
    </message>
    <message>
        <source>HotKey_Q9X3 cannot start: its private folder cannot be used (%1). The folder must belong to you and be closed to other users.</source>
        <translation>HotKey_Q9X3 无法启动：它的私有文件夹不能使用（%1）。该文件夹必须属于您，并且不对其他用户开放。</translation>
    </message>
</context>
<context>
    <name>CJOcr</name>
    <message>
        <source>Please install an OCR program</source>
        <translation>请安装Ocr软件</translation>
    </message>
    <message>
        <source>Cannot open the file, please check!</source>
        <translation>无法打开文件,请检查!</translation>
    </message>
    <message>
        <source>Install a recognition program, for example the package gimagereader-gtk.</source>
        <translation>请安装文字识别程序，例如软件包 gimagereader-gtk。</translation>
    </message>
    <message>
        <source>Scan handed to text recognition</source>
        <translation>扫描图像已交给文字识别程序</translation>
    </message>
</context>
<context>
    <name>CJSetAll</name>
    <message>
        <source>HotKey_Q9X3 Settings</source>
        <translation>HotKey_Q9X3 设置</translation>
    </message>
    <message>
        <source>Scan to file</source>
        <translation>扫描到文件</translation>
    </message>
    <message>
        <source>Scan to program 1</source>
        <translation>扫描到程序1</translation>
    </message>
    <message>
        <source>Scan to program 2</source>
        <translation>扫描到程序2</translation>
    </message>
    <message>
        <source>Scan to fax</source>
        <translation>扫描到传真</translation>
    </message>
    <message>
        <source>OCR</source>
        <translation>文字识别</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复印</translation>
    </message>
    <message>
        <source>Scan to e-mail</source>
        <translation>扫描到邮件</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>默认值</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Button functions</source>
        <translation>按键功能设置</translation>
    </message>
    <message>
        <source>Choose a function on the left to change how it scans and saves</source>
        <translation>选择左侧的功能，修改它的扫描和保存方式</translation>
    </message>
</context>
<context>
    <name>CJSetting</name>
    <message>
        <source>Note: each button takes one function, and no function serves two buttons; please choose again!</source>
        <translation>注意:每个按钮只设一种功能,不能重复,请重设!</translation>
    </message>
</context>
<context>
    <name>CJSmartPanel</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>HotKey_Q9X3 version 1.0
The button program of the Pelorix Q9X3 scanner</source>
        <translation>HotKey_Q9X3 1.0 版
Pelorix Q9X3 扫描仪按键程序</translation>
    </message>
    <message>
        <source>About HotKey_Q9X3</source>
        <translation>关于 HotKey_Q9X3</translation>
    </message>
    <message>
        <source>Save the scanned image</source>
        <translation>保存扫描的图像</translation>
    </message>
    <message>
        <source>Save the scanned image and open it with application 1</source>
        <translation>保存扫描的图像，并用应用程序 1 打开</translation>
    </message>
    <message>
        <source>Save the scanned image and open it with application 2</source>
        <translation>保存扫描的图像，并用应用程序 2 打开</translation>
    </message>
    <message>
        <source>Send the saved scan with the fax function</source>
        <translation>用传真功能传送所保存的扫描图像</translation>
    </message>
    <message>
        <source>Send the scanned image with the mail program</source>
        <translation>用邮件程序传送扫描的图像</translation>
    </message>
    <message>
        <source>Edit the scanned image with the OCR program</source>
        <translation>用 OCR 程序编辑扫描的图像</translation>
    </message>
    <message>
        <source>Print the scanned image</source>
        <translation>打印扫描的图像</translation>
    </message>
    <message>
        <source>Panel settings</source>
        <translation>面板设置</translation>
    </message>
    <message>
        <source>Scanner buttons</source>
        <translation>扫描仪按键</translation>
    </message>
    <message>
        <source>Point at a button to see here what it does</source>
        <translation>将鼠标指向按钮，这里显示它的功能</translation>
    </message>
</context>
<context>
    <name>CPrinting</name>
    <message>
        <source>No printer driver is installed!</source>
        <translation>没有安装打印驱动!</translation>
    </message>
    <message>
        <source>Error</source>
        <comment>printer list</comment>
        <translation>Error</translation>
    </message>
    <message>
        <source>Error</source>
        <comment>paper list</comment>
        <translation>错误</translation>
    </message>
    <message>
        <source>The printer is not ready, please check it!</source>
        <translation>打印机未准备好,请检查!</translation>
    </message>
</context>
<context>
    <name>CProfilePage</name>
    <message>
        <source>A file name cannot contain these characters: \/*?:&gt;&lt;|&quot; .</source>
        <translation>文件名不能包括以下字符:\/*?:&gt;&lt;|&quot; .</translation>
    </message>
    <message>
        <source>Please enter a whole number from 0 to 100.</source>
        <translation>请输入0--100间的整数.</translation>
    </message>
    <message>
        <source>Please enter a file name and a folder...</source>
        <translation>请输入文件名或路径名...</translation>
    </message>
    <message>
        <source>Choose a folder:</source>
        <translation>请选择路径:</translation>
    </message>
    <message>
        <source>%1 in %2</source>
        <translation>%1，位于 %2</translation>
    </message>
    <message>
        <source>A folder name cannot contain these characters: \*?&gt;&lt;|&quot; .</source>
        <translation>路径名不能包括以下字符:\*?&gt;&lt;|&quot; .</translation>
    </message>
    <message>
        <source>A folder that does not start with / lies in your home folder; ~ stands for your home folder.</source>
        <translation>不以 / 开头的文件夹位于您的主文件夹中；~ 代表您的主文件夹。</translation>
    </message>
    <message>
        <source>A folder in the path cannot be named &quot;..&quot;.</source>
        <translation>路径中的文件夹不能命名为 &quot;..&quot;。</translation>
    </message>
    <message>
        <source>No file type is chosen for this function. Choose one on its page of the settings window.</source>
        <translation>此功能没有选择文件类型。请在设置窗口中它的页面上选择一种。</translation>
    </message>
    <message>
        <source>The file name &quot;%1&quot; is too long: with its number and extension a file name can have at most %2 bytes.</source>
        <translation>文件名 &quot;%1&quot; 太长：加上编号和扩展名，文件名最多可有 %2 个字节。</translation>
    </message>
    <message>
        <source>This file name is too long: with its number and extension a file name can have at most %1 bytes (a Chinese character takes 3).</source>
        <translation>此文件名太长：加上编号和扩展名，文件名最多可有 %1 个字节（一个汉字占 3 个字节）。</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>浏览</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>保存路径</translation>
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
        <translation>意外的参数“%1”。</translation>
    </message>
    <message>
        <source>Unknown function &apos;%1&apos; for --run; one of: file, app1, app2, fax, email, copy, ocr, settings.</source>
        <translation>--run 的功能“%1”未知；应为以下之一：file、app1、app2、fax、email、copy、ocr、settings。</translation>
    </message>
    <message>
        <source>Try &apos;HotKey_Q9X3 --help&apos; for more information.</source>
        <translation>请尝试“HotKey_Q9X3 --help”以获得更多信息。</translation>
    </message>
    <message>
        <source>Only one of --run, --finish and --discard can be given.</source>
        <translation>--run、--finish 和 --discard 只能给出其中一个。</translation>
    </message>
</context>
<context>
    <name>DroppedPress</name>
    <message>
        <source>Another function was still running. A press while a function runs is not kept for later; press again when it has finished.</source>
        <translation>另一个功能仍在运行。功能运行时的按键不会留到以后执行；请在它结束后再按一次。</translation>
    </message>
    <message>
        <source>%1 was still running. A press while a function runs is not kept for later; press again when it has finished.</source>
        <translation>%1 仍在运行。功能运行时的按键不会留到以后执行；请在它结束后再按一次。</translation>
    </message>
    <message>
        <source>The settings window is open; close it and press again.</source>
        <translation>设置窗口已打开；请关闭它后再按一次。</translation>
    </message>
    <message>
        <source>%1 was not run</source>
        <translation>%1 没有运行</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <comment>the function that was not run: why</comment>
        <translation>%1：%2</translation>
    </message>
</context>
<context>
    <name>ExchangeMessages</name>
    <message>
        <source>Please enter no more than %1 characters.</source>
        <translation>“请填入不多于%1个的字符。”</translation>
    </message>
    <message>
        <source>Please enter a whole number.</source>
        <translation>请键入一个整数。</translation>
    </message>
    <message>
        <source>Please enter a whole number between %1 and %2.</source>
        <translation>“请填入一个在%1和%2之间的整数。”</translation>
    </message>
</context>
<context>
    <name>Function</name>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>Application 1</source>
        <translation>应用程序1</translation>
    </message>
    <message>
        <source>Application 2</source>
        <translation>应用程序2</translation>
    </message>
    <message>
        <source>Fax</source>
        <translation>传真</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>邮件</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复印</translation>
    </message>
    <message>
        <source>OCR</source>
        <translation>文字识别</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
</context>
<context>
    <name>OutputNaming</name>
    <message>
        <source>Cannot open the file, or no permission to use it, please check!</source>
        <translation>无法打开文件或无权访问文件,请检查!</translation>
    </message>
    <message>
        <source>%1 does not exist. Create it?</source>
        <translation>%1 不存在,是否要创建?</translation>
    </message>
</context>
<context>
    <name>PageCaptions</name>
    <message>
        <source>Link the scanned image to</source>
        <translation>链接扫描的图像到</translation>
    </message>
    <message>
        <source>Copy: print the scanned image</source>
        <translation>复印：打印扫描的图像</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>亮度调整</translation>
    </message>
    <message>
        <source>−100 to 100</source>
        <translation>−100 至 100</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>比例和位置</translation>
    </message>
    <message>
        <source>Fit to page size</source>
        <translation>配合页面大小</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Printer settings</source>
        <translation>打印机属性</translation>
    </message>
    <message>
        <source>Paper size</source>
        <translation>页面大小</translation>
    </message>
    <message>
        <source>Copies</source>
        <translation>打印份数</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>选择打印机</translation>
    </message>
    <message>
        <source>Print quality</source>
        <translation>打印质量</translation>
    </message>
    <message>
        <source>Print mode</source>
        <translation>打印模式</translation>
    </message>
    <message>
        <source>E-mail: send the scanned image with the mail program</source>
        <translation>邮件：用Mail软件传送扫描的图像</translation>
    </message>
    <message>
        <source>Fax: send the saved scan with the fax function</source>
        <translation>传真：用传真功能传送所保存的扫描图像</translation>
    </message>
    <message>
        <source>File: save the scanned image</source>
        <translation>文件：保存扫描的图像</translation>
    </message>
    <message>
        <source>Open the folder after scanning</source>
        <translation>扫描后打开保存的文件夹</translation>
    </message>
    <message>
        <source>Text recognition: edit the scanned image with the OCR program</source>
        <translation>文字识别：用OCR软件编辑扫描的图像</translation>
    </message>
    <message>
        <source>Scan settings</source>
        <translation>扫描属性</translation>
    </message>
    <message>
        <source>Scanner</source>
        <translation>选择扫描仪</translation>
    </message>
    <message>
        <source>Scan mode</source>
        <translation>扫描模式</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>图像质量</translation>
    </message>
    <message>
        <source>Scan area</source>
        <translation>扫描区域</translation>
    </message>
    <message>
        <source>Save the scanned image</source>
        <translation>保存扫描图像</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>压缩率</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>文件名</translation>
    </message>
    <message>
        <source>File type</source>
        <translation>保存类型</translation>
    </message>
    <message>
        <source>Buttons: choose a function for each scanner button</source>
        <translation>按键设置：为扫描仪的每个按键选择功能</translation>
    </message>
    <message>
        <source>Scanner buttons</source>
        <translation>扫描仪按键链接</translation>
    </message>
    <message>
        <source>OCR button</source>
        <translation>OCR 按键</translation>
    </message>
    <message>
        <source>Copy button</source>
        <translation>复印按键</translation>
    </message>
    <message>
        <source>E-mail button</source>
        <translation>邮件按键</translation>
    </message>
    <message>
        <source>Scan button</source>
        <translation>扫描按键</translation>
    </message>
    <message>
        <source>Each button takes one function, and no two buttons take the same one</source>
        <translation>每个按键只能设置一种功能，不同按键不能重复</translation>
    </message>
    <message>
        <source>Program 2: save the scanned image and open it in a chosen program</source>
        <translation>应用程序 2：保存扫描的图像并选择应用程序打开</translation>
    </message>
    <message>
        <source>Program 1: save the scanned image and open it in a chosen program</source>
        <translation>应用程序 1：保存扫描的图像并选择应用程序打开</translation>
    </message>
    <message>
        <source>Collect the pages of a document (Pdf, Tif)</source>
        <translation>将多页扫描合成一份文档（Pdf、Tif）</translation>
    </message>
</context>
<context>
    <name>Parser</name>
    <message>
        <source>Shows this help and ends.</source>
        <translation>显示此帮助并结束。</translation>
    </message>
    <message>
        <source>Shows the version and ends.</source>
        <translation>显示版本并结束。</translation>
    </message>
    <message>
        <source>Runs one function as a scanner button set to it would, through the running panel when there is one: file, app1, app2, fax, email, copy, ocr or settings.</source>
        <translation>像设置为该功能的扫描仪按键一样运行一个功能（若面板正在运行，则通过该面板）：file、app1、app2、fax、email、copy、ocr 或 settings。</translation>
    </message>
    <message>
        <source>The button utility of the Pelorix Q9X3 scanner.</source>
        <translation>Pelorix Q9X3 扫描仪的按键程序。</translation>
    </message>
    <message>
        <source>Finishes the open document of many pages: writes it and hands it on as its function does.</source>
        <translation>完成打开的多页文档：保存它，并按其功能继续处理。</translation>
    </message>
    <message>
        <source>Discards the open document of many pages and its pages.</source>
        <translation>放弃打开的多页文档及其所有页面。</translation>
    </message>
</context>
<context>
    <name>ProfileControls</name>
    <message>
        <source>Black and white</source>
        <translation>黑白</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>彩色</translation>
    </message>
    <message>
        <source>Greyscale</source>
        <translation>灰阶</translation>
    </message>
</context>
<context>
    <name>QtPrintSystem</name>
    <message>
        <source>The printer name is not valid.</source>
        <translation>打印机名无效。</translation>
    </message>
</context>
<context>
    <name>SendFax</name>
    <message>
        <source>No fax scan</source>
        <translation>没有传真扫描</translation>
    </message>
    <message>
        <source>There is no fax scan to send (%1).</source>
        <translation>没有可发送的传真扫描（%1）。</translation>
    </message>
    <message>
        <source>No fax queue</source>
        <translation>没有传真队列</translation>
    </message>
    <message>
        <source>No fax queue is set up. Add your fax modem or fax-capable printer as a fax queue in the printer settings (for example with the package hplip and its hpfax backend), then press Fax again.</source>
        <translation>还没有设置传真队列。请在打印机设置中把传真调制解调器或支持传真的打印机添加为传真队列（例如用 hplip 软件包及其 hpfax 后端），然后再按一次传真。</translation>
    </message>
    <message>
        <source>Send fax</source>
        <translation>发送传真</translation>
    </message>
    <message>
        <source>Fax queue</source>
        <translation>传真队列</translation>
    </message>
    <message>
        <source>Fax number</source>
        <translation>传真号码</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>Fax not sent</source>
        <translation>传真未发送</translation>
    </message>
    <message>
        <source>The fax queue %1 did not take the fax: %2</source>
        <translation>传真队列 %1 没有接受传真：%2</translation>
    </message>
</context>
<context>
    <name>platform::Notifications</name>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Show in folder</source>
        <translation>在文件夹中显示</translation>
    </message>
</context>
<context>
    <name>profiles::OutputCommit</name>
    <message>
        <source>The temporary scan %1 could not be written: %2</source>
        <translation>临时扫描文件 %1 无法写入：%2</translation>
    </message>
    <message>
        <source>The cause is unknown.</source>
        <translation>原因不明。</translation>
    </message>
    <message>
        <source>The scan could not be saved as %1.
%2</source>
        <translation>扫描图像无法保存为 %1。
%2</translation>
    </message>
</context>
<context>
    <name>profiles::OutputNaming</name>
    <message>
        <source>The folder %1 holds too many numbered files named like %2: no further number fits in a file name. Choose another file name or folder.</source>
        <translation>文件夹 %1 中类似 %2 的编号文件太多：文件名中已容纳不下更多编号。请选择其他文件名或文件夹。</translation>
    </message>
</context>
<context>
    <name>profiles::ScanProgressDialog</name>
    <message>
        <source>Scanning...</source>
        <translation>正在扫描...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation>正在取消...</translation>
    </message>
</context>
</TS>
