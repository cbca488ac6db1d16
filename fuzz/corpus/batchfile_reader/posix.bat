"/opt/pw/Parchwise.exe" --i="src/Demo.vbp|/home/a.vbp|C:\x.vbp" --o="/tmp/out" --project="Übersicht" --css="Print.CSS" 
