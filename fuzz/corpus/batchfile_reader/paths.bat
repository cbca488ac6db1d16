"C:\Tools\Doc\Parchwise.exe" --i="Src\Demo.vbp|\\server\share\a.vbp|C:\src\b.vbg||D:x.vbp" --o="" --project="" 
