<HTML>
<HEAD>
<TITLE> Type_Document_Title_Here </TITLE>
<META NAME="generator" CONTENT="Brindle Software Tabrix Professional 5">
</HEAD>
<BODY>

</BODY>
</HTML>